#include "explorer_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QSettings>
#include <QKeySequence>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace chi2 {

TExplorerWindow::TExplorerWindow(const TExplorerStart& start, QWidget* parent) : QWidget(parent) {
    setWindowTitle(tr("Chi-square distribution"));

    // A tab bar over a stack of pages rather than a QTabWidget, which repaints itself whole
    // on every change of a page's layout (each new result): that would redraw the picture
    // twice an edit. The pages are made after the tab bar, in the order Tab passes them: from
    // a page's last field to the tab bar, and from there into the page shown.
    tab_bar_ = new QTabBar(this);
    tab_bar_->setObjectName(QStringLiteral("pages"));
    tab_bar_->setDrawBase(false);
    tab_bar_->setExpanding(false);
    pages_ = new QStackedWidget(this);
    distribution_ = new TDistributionPage(start, pages_);
    tests_ = new TTablePage(pages_);
    power_ = new TPowerPage(pages_);
    tab_bar_->addTab(tr("Distri&bution"));
    pages_->addWidget(distribution_);
    tab_bar_->addTab(tr("&Test"));
    pages_->addWidget(tests_);
    // Every letter of "Power" is some field's or button's key on one of the other pages: the
    // pages have Alt+1, Alt+2 and Alt+3 instead (the first two beside their letters).
    tab_bar_->addTab(tr("Power"));
    pages_->addWidget(power_);
    connect(tab_bar_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    auto* whole = new QVBoxLayout(this);
    whole->setSpacing(0);
    whole->addWidget(tab_bar_);
    whole->addWidget(pages_, 1);

    auto* copy_action = new QAction(this);
    copy_action->setShortcut(QKeySequence::Copy);
    connect(copy_action, &QAction::triggered, this, [this] {
        if (pages_->currentWidget() == tests_)
            tests_->CopyResults();
        else if (pages_->currentWidget() == power_)
            power_->CopyResults();
        else
            distribution_->CopyResults();
    });
    addAction(copy_action);
    auto* save_action = new QAction(this);
    save_action->setShortcut(QKeySequence::Save);
    connect(save_action, &QAction::triggered, this, [this] {
        if (pages_->currentWidget() == power_)
            power_->SavePicture();
        else if (pages_->currentWidget() != tests_)
            distribution_->SavePicture();
    });
    addAction(save_action);
    auto* open_action = new QAction(this);
    open_action->setShortcut(QKeySequence::Open);
    connect(open_action, &QAction::triggered, this, [this] {
        tab_bar_->setCurrentIndex(pages_->indexOf(tests_));
        tests_->OpenCsv();
    });
    addAction(open_action);
    // A test's statistic, shown where it falls in the distribution.
    connect(tests_, &TTablePage::ShowInDistribution, this,
            [this](long double df, long double statistic) {
                distribution_->ShowStatistic(df, statistic);
                tab_bar_->setCurrentIndex(pages_->indexOf(distribution_));
            });
    for (int page = 0; page < pages_->count(); ++page) {
        auto* page_action = new QAction(this);
        page_action->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + page)));
        connect(page_action, &QAction::triggered, this,
                [this, page] { tab_bar_->setCurrentIndex(page); });
        addAction(page_action);
    }
    auto* close_action = new QAction(this);
    close_action->setShortcuts({QKeySequence::Quit, QKeySequence::Close});
    connect(close_action, &QAction::triggered, this, &QWidget::close);
    addAction(close_action);

    // Room for the picture beside the results, within the screen (at 120 dpi Qt scales a
    // 1280×800 screen to 1024×640 of its pixels), the frame left its room.
    QSize size(1100, 600);
    if (const QScreen* shown_on = screen())
        size = size.boundedTo(shown_on->availableGeometry().size() - QSize(16, 48));
    resize(size.expandedTo(minimumSizeHint()));
}

namespace {
const char kGeometryKey[] = "window/geometry";
}

bool TExplorerWindow::RestoreGeometry() {
    const QByteArray geometry = QSettings().value(kGeometryKey).toByteArray();
    return !geometry.isEmpty() && restoreGeometry(geometry);
}

void TExplorerWindow::closeEvent(QCloseEvent* event) {
    distribution_->SaveSettings();
    power_->SaveSettings();
    QSettings().setValue(kGeometryKey, saveGeometry());
    QWidget::closeEvent(event);
}

}  // namespace chi2
