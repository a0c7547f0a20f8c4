// chi2calc: the calculator window.
#include <QIcon>
#include <QPixmap>
#include <memory>

#include "form1.h"
#include "fpu.h"
#include "platform.h"

#include "icons/chi2calc.xpm"

int main(int argc, char** argv) {
    chi2::SetExtendedPrecision();
    chi2::TApplication app(argc, argv);
    chi2::InstallFontSubstitutes();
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
