// chi2calc-explorer: the distribution window.
//
//   chi2calc-explorer [--df N] [--x X] [--alpha A]
//
// --x opens with the upper tail of x (the p-value), --alpha with the critical values for α;
// values that do not convert are shown in their fields, marked, as if typed. Without them the
// window opens as the last run left it (~/.config/chi2calc/chi2calc-explorer.conf).
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "explorer_window.h"
#include "chi2/fpu.h"
#include "platform.h"

#include "icons/chi2calc.xpm"

namespace {

constexpr int kUsageError = 64;

const char kUsage[] =
    "usage: chi2calc-explorer [--df N] [--x X] [--alpha A]\n"
    "\n"
    "Opens the chi-square distribution window, as the last run left it.\n"
    "  --df N      degrees of freedom, whole or fractional, above 0 (default 1)\n"
    "  --x X       the value x, with the upper tail P(X2 >= x) as the question (default 3.84)\n"
    "  --alpha A   the significance level, with the critical values as the question\n"
    "  --help      this text\n"
    "  --version   the version\n";

// Finds --name VALUE or --name=VALUE at argv[i]; advances i past it.
bool Option(int argc, char** argv, int& i, const char* name, QString* value, bool* missing) {
    const std::size_t n = std::strlen(name);
    if (std::strncmp(argv[i], name, n) != 0) return false;
    if (argv[i][n] == '=') {
        *value = QString::fromLocal8Bit(argv[i] + n + 1);
        return true;
    }
    if (argv[i][n] != '\0') return false;
    if (i + 1 >= argc) {
        *missing = true;
        return true;
    }
    *value = QString::fromLocal8Bit(argv[++i]);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("chi2calc-explorer %s\n", CHI2_VERSION);
            return 0;
        }
    }
    // Without a display Qt would abort; say so plainly instead.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM")) {
        std::fputs("chi2calc-explorer: no display available (DISPLAY is not set)\n", stderr);
        return 1;
    }
    chi2::SetExtendedPrecision();
    // Takes Qt's own options out of argv; an error escaping an event handler goes to its error
    // box instead of ending the program.
    chi2::TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("chi2calc-explorer"));
    app.setOrganizationName(QStringLiteral("chi2calc"));
    app.setApplicationVersion(QStringLiteral(CHI2_VERSION));
    app.setDesktopFileName(QStringLiteral("org.chi2calc.Explorer"));
    app.setWindowIcon(QIcon(QPixmap(chi2calc_xpm)));

    chi2::TExplorerStart start;
    bool alpha = false;
    for (int i = 1; i < argc; ++i) {
        bool missing = false;
        QString value;
        if (Option(argc, argv, i, "--df", &value, &missing)) {
            start.df = value;
        } else if (Option(argc, argv, i, "--x", &value, &missing)) {
            start.x = value;
        } else if (Option(argc, argv, i, "--alpha", &value, &missing)) {
            start.alpha = value;
            alpha = true;
        } else {
            std::fprintf(stderr, "chi2calc-explorer: unknown option %s\n%s", argv[i], kUsage);
            return kUsageError;
        }
        if (missing) {
            std::fprintf(stderr, "chi2calc-explorer: %s needs a value\n%s", argv[i], kUsage);
            return kUsageError;
        }
    }
    if (alpha)
        start.question = chi2::TDistributionQuestion::UpperQuantile;
    else if (!start.x.isEmpty())
        start.question = chi2::TDistributionQuestion::Upper;

    // Texts in the language of LANGUAGE, LC_ALL, LC_MESSAGES or LANG; Qt's own (the file
    // dialog, the fields' menus) with them.
    QTranslator own, qt;
    if (own.load(QLocale(), QStringLiteral("chi2calc-explorer"), QStringLiteral("_"),
                 QStringLiteral(":/i18n")))
        app.installTranslator(&own);
    if (qt.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qt);

    chi2::TExplorerWindow window(start);
    window.RestoreGeometry();
    window.show();
    return app.exec();
}
