// The distribution window, in three pages under a tab bar: the distribution (distribution_page.h),
// "Test", a chi-square test from a table of counts (table_page.h), whose statistic it can
// hand to the first, and "Power", a test's power and sample size (power_page.h). The window holds
// the pages, the shortcuts that act on the page shown, and the title.
#pragma once

#include <QWidget>

#include "distribution_page.h"
#include "power_page.h"
#include "table_page.h"

class QStackedWidget;
class QTabBar;

namespace chi2 {

class TExplorerWindow : public QWidget {
    Q_OBJECT

public:
    explicit TExplorerWindow(const TExplorerStart& start, QWidget* parent = nullptr);

    // The first page, for the benchmark and tests, which follow its results.
    TDistributionPage* Distribution() const { return distribution_; }

    // The window's place and size from the last run, if any; false where none is remembered.
    bool RestoreGeometry();

protected:
    // Remembers the pages' settings and the window's geometry for the next run.
    void closeEvent(QCloseEvent* event) override;

private:
    QTabBar* tab_bar_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    TDistributionPage* distribution_ = nullptr;
    TTablePage* tests_ = nullptr;
    TPowerPage* power_ = nullptr;
};

}  // namespace chi2
