// The distribution window from an edit to its updated results and picture: a field's text is
// set as typing sets it, and the clock stops once the results of that text are shown and the
// picture has been painted. Runs on Qt's offscreen platform, without a display.
//
//   chi2bench-explorer [EDITS]   prints: question <TAB> df <TAB> median ms <TAB> slowest ms
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "explorer_window.h"
#include "chi2/fpu.h"

namespace {

// Sets a field and waits for the window to show what it computed from it; milliseconds.
double EditToUpdate(chi2::TExplorerWindow& window, QLineEdit* field, const QString& text) {
    chi2::TDistributionPage* page = window.Distribution();
    if (field->text() == text) return 0;  // no edit, nothing to wait for
    QElapsedTimer clock;
    QEventLoop loop;
    auto connection = QObject::connect(page, &chi2::TDistributionPage::ResultsShown, &loop, [&] {
        if (page->UpToDate()) loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    clock.start();
    field->setText(text);
    loop.exec();
    window.findChild<QWidget*>(QStringLiteral("plot"))->repaint();
    const double ms = clock.nsecsElapsed() / 1e6;
    QObject::disconnect(connection);
    if (!page->UpToDate()) {
        std::fprintf(stderr, "no results within 10 s for %s\n", qPrintable(text));
        std::exit(1);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");  // the values below are written with a point
    const int edits = argc > 1 ? std::atoi(argv[1]) : 30;
    chi2::SetExtendedPrecision();
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);  // the defaults, not the user's last settings
    chi2::TExplorerWindow window({});
    window.resize(1100, 600);
    window.show();
    // The distribution page's own fields (the Test page has an α of its own).
    chi2::TDistributionPage* page = window.Distribution();
    auto* df = page->findChild<QLineEdit*>(QStringLiteral("df"));
    auto* x = page->findChild<QLineEdit*>(QStringLiteral("x"));
    auto* alpha = page->findChild<QLineEdit*>(QStringLiteral("alpha"));
    auto* question = page->findChild<QComboBox*>(QStringLiteral("question"));
    auto* log_view = page->findChild<QCheckBox*>(QStringLiteral("log_view"));
    using Q = chi2::TDistributionQuestion;
    struct TLoad {
        const char* name;
        Q question;
        bool log;  // in the log view
        bool far;  // x at 10^6 (df 1's tail of 10^-217151), else 2 standard deviations out
        std::vector<const char*> dfs;
    } loads[] = {
        {"upper tail",
         Q::Upper,
         false,
         false,
         {"1", "10", "100", "10000", "100000", "1000000", "2147483647"}},
        {"two-sided critical values",
         Q::TwoSided,
         false,
         false,
         {"1", "10", "100", "10000", "100000", "1000000", "2147483647"}},
        {"upper tail, log view", Q::Upper, true, false, {"1", "2147483647"}},
        {"upper tail at x = 10^6, log view", Q::Upper, true, true, {"1"}},
        {"upper tail at x = 10^6, density view", Q::Upper, false, true, {"1"}},
    };
    for (const TLoad& load : loads) {
        question->setCurrentIndex(question->findData(static_cast<int>(load.question)));
        log_view->setChecked(load.log);
        for (const char* d : load.dfs) {
            EditToUpdate(window, df, QString::fromLatin1(d));
            const double n = std::atof(d);
            std::vector<double> ms;
            for (int i = 0; i < edits; ++i) {
                // Each edit a new value, as typing or dragging gives: x about 2 standard
                // deviations above the mean (or near 10^6), α from 0.01 up.
                const double at = load.far ? 1e6 : n + 2 * std::sqrt(2 * n);
                if (load.question == Q::Upper)
                    ms.push_back(
                        EditToUpdate(window, x, QString::number(at * (1 + i * 1e-3), 'g', 10)));
                else
                    ms.push_back(
                        EditToUpdate(window, alpha, QString::number(0.01 + i * 1e-3, 'g', 6)));
            }
            std::sort(ms.begin(), ms.end());
            std::printf("%s\t%s\t%.2f\t%.2f\n", load.name, d, ms[ms.size() / 2], ms.back());
            std::fflush(stdout);
        }
    }
    return 0;
}
