// chi2calc: the calculator window.
#include <QIcon>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "form1.h"
#include "chi2/fpu.h"
#include "platform.h"

#include "icons/chi2calc.xpm"

int main(int argc, char** argv) {
    // Without a display Qt would abort; say so plainly instead.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM")) {
        std::fputs("chi2calc: no display available (DISPLAY is not set)\n", stderr);
        return 1;
    }
    chi2::SetExtendedPrecision();
    chi2::TApplication app(argc, argv);
    chi2::InstallFontSubstitutes();
    chi2::InstallJapaneseQtTexts(app);
    app.setWindowIcon(QIcon(QPixmap(chi2calc_xpm)));

    std::unique_ptr<chi2::TForm1> form;
    try {
        form = std::make_unique<chi2::TForm1>();
    } catch (const std::exception& error) {
        chi2::ShowFatalStartupError(error);
        return 1;
    }
    form->show();
    app.exec();
    return 0;  // every way of closing the window ends the program normally
}
