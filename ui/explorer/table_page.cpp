/*
 * Implements the page on which a table of counts is typed, pasted or opened from a file, tested,
 * and shown with its results, crosstab and conclusion. A change of the counts or of a test option
 * ends in Recompute, which reads grid and fields into a TInput and either computes at once or
 * hands the work to the worker, whose outcome comes back through RunDone. ShowResult and
 * ShowProblem both start from ClearResults, so nothing of an earlier result is left beside a new
 * one. With strata, the grid is a view of the entry of strata_ that stratum_ points at, and must
 * be saved there before another one is shown. Code that fills the grid blocks its signals and
 * recomputes once when the grid is complete.
 */
#include "table_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cerrno>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "field_reasons.h"
#include "number_field.h"
#include "number_reading.h"
#include "number_writing.h"
#include "stratified_test.h"
#include "table_simulation.h"
#include "test_conclusion.h"
#include "widget_helpers.h"

namespace chi2 {

namespace {

// The most cells the grid takes: beyond, a table is for the command line.
constexpr int kMaxCells = 10000;
// The largest file a CSV may come from, for the same reason.
constexpr qint64 kMaxFileBytes = 4 << 20;

// The background ShowProblem gives the cells at fault. ReadInput takes the brush off every cell
// that has one before it reads the grid again, so a cell's background cannot carry another meaning
// here.
const QColor kProblemColour(0xf6, 0xd0, 0xd0);

// The user's choices of what the crosstab shows and of α, kept from one run to the next (in
// the application's settings, as the distribution page's).
const QString kShownKey = QStringLiteral("test/cell_statistics");
const QString kAlphaKey = QStringLiteral("test/alpha");
// And the test's options.
const QString kMethodKey = QStringLiteral("test/method");
const QString kCorrectionKey = QStringLiteral("test/correction");
const QString kAlternativeKey = QStringLiteral("test/alternative");
const QString kConfLevelKey = QStringLiteral("test/conf_level");
const QString kSimulateKey = QStringLiteral("test/monte_carlo");
const QString kReplicatesKey = QStringLiteral("test/replicates");
const QString kSeedKey = QStringLiteral("test/seed");

// A run on the worker's thread shows its progress bar only after this long: a quick one
// never flickers it.
constexpr int kProgressDelayMs = 300;
// QProgressBar counts in whole numbers, so the fraction done is scaled to this many steps.
constexpr int kProgressSteps = 1000;

// Replicates and seeds: digits alone, within [least, most].
std::optional<std::uint64_t> ReadCount(const QString& text, std::uint64_t least,
                                       std::uint64_t most) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // isDigit accepts the digits of other scripts too; the comparison with '9' leaves 0 to 9. A
    // sign, a decimal point or a blank inside the number ends the reading here as well.
    for (QChar ch : t)
        if (!ch.isDigit() || ch.unicode() > '9') return std::nullopt;
    bool ok = false;
    // A number beyond 64 bits fails in the conversion: 18446744073709551616, one more than the
    // largest, sets ok to false and is refused before the comparison with the limits.
    const qulonglong value = t.toULongLong(&ok);
    if (!ok || value < least || value > most) return std::nullopt;
    return value;
}

// Tab moves from cell to cell as in a spreadsheet, but leaves the grid after its last cell (and
// Shift+Tab before its first) instead of starting over: the keyboard is never caught in it.
class TCountsGrid : public QTableWidget {
public:
    TCountsGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {}

protected:
    // An invalid index means that there is no move, and the view then lets the key go on to the
    // next widget. In a 2×2 grid this is Tab at (1, 1) and Shift+Tab at (0, 0). Without a current
    // cell row and column are −1, and the base class decides.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        const QModelIndex current = currentIndex();
        if (action == MoveNext && current.row() == rowCount() - 1 &&
            current.column() == columnCount() - 1)
            return {};
        if (action == MovePrevious && current.row() == 0 && current.column() == 0) return {};
        return QTableWidget::moveCursor(action, modifiers);
    }
};

}  // namespace

// Builds the widgets with the choices kept in the settings, lays them out and connects the signals
// after that, so that filling the fields neither saves a choice nor starts a computation. The call
// of Recompute at the end gives the page its first state. The decimal separator is taken from the
// locale once, here, and serves both reading and writing.
TTablePage::TTablePage(QWidget* parent) : QWidget(parent), separator_(LocaleDecimalSeparator()) {
    grid_ = new TCountsGrid(2, 2, this);
    grid_->setObjectName(QStringLiteral("counts"));
    grid_->setAccessibleName(tr("Counts"));
    // The filter gives the grid its own Paste, Delete and Backspace; see eventFilter.
    grid_->installEventFilter(this);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Cells for counts of some 7 digits, so that 8 columns and 6 rows show at 1280×800 above
    // the crosstab.
    grid_->horizontalHeader()->setDefaultSectionSize(
        grid_->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
    auto* grid_label =
        new QLabel(tr("Cou&nts (rows and columns of a table, or one row or column)"), this);
    grid_label->setBuddy(grid_);
    grid_label->setWordWrap(true);

    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QPushButton* add_row = button(tr("Add &row"), "add_row");
    QPushButton* remove_row = button(tr("Remo&ve row"), "remove_row");
    QPushButton* add_column = button(tr("Add co&lumn"), "add_column");
    QPushButton* remove_column = button(tr("Remove col&umn"), "remove_column");
    QPushButton* paste = button(tr("&Paste"), "paste");
    QPushButton* open = button(tr("&Open CSV…"), "open_csv");
    QPushButton* clear = button(tr("Cle&ar"), "clear");

    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("method"));
    // Each entry carries its TChoice as data, and both Choice and the settings go by that number,
    // not by the entry's place in the list. Entries can be moved about, but a TChoice that changes
    // its number changes the meaning of the settings already saved.
    method_->addItem(tr("Pearson's chi-square"), static_cast<int>(TChoice::Pearson));
    method_->addItem(tr("Likelihood ratio (G)"), static_cast<int>(TChoice::LikelihoodRatio));
    method_->addItem(tr("Fisher's exact test"), static_cast<int>(TChoice::Fisher));
    method_->addItem(tr("McNemar's test (paired)"), static_cast<int>(TChoice::McNemar));
    method_->addItem(tr("McNemar's exact test (paired 2×2)"),
                     static_cast<int>(TChoice::McNemarExact));
    method_->addItem(tr("Trend in proportions (2×k)"), static_cast<int>(TChoice::Trend));
    method_->addItem(tr("Cochran–Mantel–Haenszel (strata)"), static_cast<int>(TChoice::Strata));
    QSettings settings;
    // findData gives −1 for a number that belongs to no entry, as an edited settings file may
    // hold; max turns that into the first entry.
    method_->setCurrentIndex(std::max(0, method_->findData(settings.value(kMethodKey, 0).toInt())));
    correction_ = new QCheckBox(tr("Yates' &correction (2×2)"), this);
    correction_->setObjectName(QStringLiteral("correction"));
    correction_->setChecked(settings.value(kCorrectionKey, true).toBool());
    expected_ = new QLineEdit(this);
    expected_->setObjectName(QStringLiteral("expected"));
    expected_->setPlaceholderText(tr("equal"));
    expected_->setAccessibleName(tr("Expected proportions"));
    expected_->installEventFilter(this);
    scores_ = new QLineEdit(this);
    scores_->setObjectName(QStringLiteral("scores"));
    scores_->setPlaceholderText(tr("1, 2, …, k"));
    scores_->setAccessibleName(tr("Scores"));
    scores_->installEventFilter(this);
    alternative_ = new QComboBox(this);
    alternative_->setObjectName(QStringLiteral("alternative"));
    alternative_->addItem(tr("two-sided"), static_cast<int>(TAlternative::TwoSided));
    alternative_->addItem(tr("less (odds ratio < 1)"), static_cast<int>(TAlternative::Less));
    alternative_->addItem(tr("greater (odds ratio > 1)"), static_cast<int>(TAlternative::Greater));
    alternative_->setCurrentIndex(
        std::max(0, alternative_->findData(settings.value(kAlternativeKey, 0).toInt())));
    conf_level_ = new QLineEdit(this);
    conf_level_->setObjectName(QStringLiteral("conf_level"));
    conf_level_->setAccessibleName(tr("Confidence level"));
    // The default is written with the locale's separator, 0.95 or 0,95, because ReadInput reads
    // the field with that separator too. The same goes for the default of α further down.
    conf_level_->setText(
        settings.value(kConfLevelKey, Text(std::string("0") + separator_ + "95")).toString());
    conf_level_->installEventFilter(this);
    simulate_ = new QCheckBox(tr("Monte Carlo p-value"), this);
    simulate_->setObjectName(QStringLiteral("monte_carlo"));
    simulate_->setChecked(settings.value(kSimulateKey, false).toBool());
    replicates_ = new QLineEdit(this);
    replicates_->setObjectName(QStringLiteral("replicates"));
    replicates_->setAccessibleName(tr("Replicates B"));
    replicates_->setText(settings.value(kReplicatesKey, QStringLiteral("100000")).toString());
    replicates_->installEventFilter(this);
    seed_ = new QLineEdit(this);
    seed_->setObjectName(QStringLiteral("seed"));
    seed_->setAccessibleName(tr("Seed"));
    seed_->setText(settings.value(kSeedKey, QStringLiteral("1")).toString());
    seed_->installEventFilter(this);
    // What a crosstab's cell can show beneath its count (Column % and Total % have no letter
    // left that their words hold).
    const std::array<std::pair<QString, const char*>, kCellStatistics> statistics = {{
        {QString(), nullptr},
        {tr("E&xpected"), "show_expected"},
        {tr("Ro&w %"), "show_row_percent"},
        {tr("Column %"), "show_column_percent"},
        {tr("Total %"), "show_total_percent"},
        {tr("Contr&ibution"), "show_contribution"},
        {tr("Pear&son residual"), "show_pearson"},
        {tr("Standardi&zed residual"), "show_standardized"},
    }};
    // Expected counts unless the user chose otherwise.
    const QStringList chosen =
        settings.value(kShownKey, QStringList{QString::number(int(TCellStatistic::Expected))})
            .toStringList();
    // Entry 0 is the count itself, which is shown without a choice and has no check box: loops
    // over shown_ start at 1. Elsewhere box k is taken as the TCellStatistic of number k, so the
    // list above must keep the order of that enumeration.
    for (int k = 1; k < kCellStatistics; ++k) {
        shown_[k] = new QCheckBox(statistics[k].first, this);
        shown_[k]->setObjectName(QLatin1String(statistics[k].second));
        // The settings hold the numbers of the ticked statistics as texts. A number in them that
        // belongs to no box matches nothing and has no effect.
        shown_[k]->setChecked(chosen.contains(QString::number(k)));
    }
    alpha_ = new QLineEdit(this);
    alpha_->setObjectName(QStringLiteral("test_alpha"));
    alpha_->setAccessibleName(tr("Significance level α"));
    alpha_->setText(
        settings.value(kAlphaKey, Text(std::string("0") + separator_ + "05")).toString());
    alpha_->installEventFilter(this);

    auto* options = new QFormLayout;
    auto* method_label = new QLabel(tr("&Method"), this);
    method_label->setBuddy(method_);
    options->addRow(method_label, method_);
    options->addRow(QString(), correction_);
    expected_label_ = new QLabel(tr("&Expected proportions"), this);
    expected_label_->setBuddy(expected_);
    options->addRow(expected_label_, expected_);
    scores_label_ = new QLabel(tr("Scores of the &k columns"), this);
    scores_label_->setBuddy(scores_);
    options->addRow(scores_label_, scores_);
    alternative_label_ = new QLabel(tr("Alternative hypot&hesis"), this);
    alternative_label_->setBuddy(alternative_);
    options->addRow(alternative_label_, alternative_);
    conf_level_label_ = new QLabel(tr("Con&fidence level"), this);
    conf_level_label_->setBuddy(conf_level_);
    options->addRow(conf_level_label_, conf_level_);
    auto* simulation = new QHBoxLayout;
    replicates_label_ = new QLabel(tr("B"), this);
    replicates_label_->setBuddy(replicates_);
    seed_label_ = new QLabel(tr("Seed"), this);
    seed_label_->setBuddy(seed_);
    replicates_->setMaximumWidth(
        replicates_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    seed_->setMaximumWidth(replicates_->maximumWidth());
    simulation->addWidget(replicates_label_);
    simulation->addWidget(replicates_, 1);
    simulation->addWidget(seed_label_);
    simulation->addWidget(seed_, 1);
    // The check box takes the place of the row's label, beside the two fields it switches on and
    // off in UpdateOptions.
    options->addRow(simulate_, simulation);

    auto* conclusion_box = new QGroupBox(tr("Conclusion"), this);
    auto* conclusion = new QFormLayout(conclusion_box);
    auto* alpha_label = new QLabel(tr("Si&gnificance level α"), conclusion_box);
    alpha_label->setBuddy(alpha_);
    conclusion->addRow(alpha_label, alpha_);
    critical_ = MakeResultRow(tr("Critical value"), conclusion_box);
    critical_.value->setObjectName(QStringLiteral("critical_value"));
    critical_.value->setAccessibleName(tr("Critical value"));
    critical_.value->installEventFilter(this);
    conclusion->addRow(critical_.name, critical_.value);
    conclusion_ = new QLabel(conclusion_box);
    conclusion_->setObjectName(QStringLiteral("conclusion"));
    conclusion_->setWordWrap(true);
    conclusion_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    conclusion->addRow(conclusion_);

    auto* results_box = new QGroupBox(tr("Results"), this);
    auto* results = new QFormLayout(results_box);
    // Fills the member it is given by reference: ShowResult and ClearResults reach the row's
    // widgets later through that member, not through the form.
    auto row = [this, results, results_box](TResultRow& r, const QString& name,
                                            const char* object) {
        r = MakeResultRow(name, results_box);
        r.value->setObjectName(QLatin1String(object));
        r.value->setAccessibleName(name);
        r.value->installEventFilter(this);  // Ctrl+C without a selection copies the results
        results->addRow(r.name, r.value);
    };
    row(test_, tr("Test"), "result_test");
    row(method_row_, tr("Method"), "result_method");
    row(alternative_row_, tr("Alternative"), "result_alternative");
    row(statistic_, tr("Statistic"), "statistic");
    row(df_, tr("df"), "result_df");
    row(p_, tr("p-value"), "p_value");
    row(log10_p_, tr("log10 p-value"), "log10_p_value");
    row(monte_carlo_se_, tr("Monte Carlo standard error"), "monte_carlo_se");
    row(replicates_row_, tr("Replicates"), "result_replicates");
    row(seed_row_, tr("Seed"), "result_seed");
    row(n_, tr("n"), "n");
    row(strata_row_, tr("Strata"), "result_strata");
    row(scores_row_, tr("Scores"), "result_scores");
    row(cramers_v_, tr("Cramér's V"), "cramers_v");
    // The intervals' names carry their level, set with each result.
    row(odds_ratio_, tr("Odds ratio (conditional MLE)"), "odds_ratio");
    row(odds_ratio_ci_, QString(), "odds_ratio_interval");
    row(common_odds_ratio_, tr("Common odds ratio (Mantel–Haenszel)"), "common_odds_ratio");
    row(common_odds_ratio_ci_, QString(), "common_odds_ratio_interval");
    row(sample_odds_ratio_, tr("Sample odds ratio"), "sample_odds_ratio");
    row(sample_odds_ratio_ci_, QString(), "sample_odds_ratio_interval");
    row(relative_risk_, tr("Relative risk"), "relative_risk");
    row(relative_risk_ci_, QString(), "relative_risk_interval");
    // Room for 15 digits with an exponent of four. The minimum is set before the panel's size hint
    // is taken further down, so the scroll area's least width already counts it.
    p_.value->setMinimumWidth(
        p_.value->fontMetrics().horizontalAdvance(QStringLiteral("0,00000000000000E-0000")));

    warning_ = new QLabel(this);
    warning_->setWordWrap(true);
    warning_->setObjectName(QStringLiteral("warning"));
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    status_->setObjectName(QStringLiteral("test_status"));
    // A long run's progress, and its Cancel.
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("test_progress"));
    progress_->setAccessibleName(tr("Progress"));
    progress_->setRange(0, kProgressSteps);
    progress_->hide();
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancel_test"));
    cancel_->hide();
    progress_timer_ = new QTimer(this);
    // Asks for the run's progress ten times a second. StartRun starts the timer and StopRun stops
    // it, so it is idle while no run is going on.
    progress_timer_->setInterval(100);
    // The strata's selector.
    strata_bar_ = new QWidget(this);
    auto* strata_layout = new QHBoxLayout(strata_bar_);
    strata_layout->setContentsMargins(0, 0, 0, 0);
    previous_stratum_ = new QPushButton(QStringLiteral("◀"), strata_bar_);
    previous_stratum_->setObjectName(QStringLiteral("previous_stratum"));
    previous_stratum_->setAccessibleName(tr("Previous stratum"));
    next_stratum_ = new QPushButton(QStringLiteral("▶"), strata_bar_);
    next_stratum_->setObjectName(QStringLiteral("next_stratum"));
    next_stratum_->setAccessibleName(tr("Next stratum"));
    for (QPushButton* b : {previous_stratum_, next_stratum_})
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("◀")) + 24);
    stratum_label_ = new QLabel(strata_bar_);
    stratum_label_->setObjectName(QStringLiteral("stratum"));
    auto* add_stratum = new QPushButton(tr("Add stratum"), strata_bar_);
    add_stratum->setObjectName(QStringLiteral("add_stratum"));
    remove_stratum_ = new QPushButton(tr("Remove stratum"), strata_bar_);
    remove_stratum_->setObjectName(QStringLiteral("remove_stratum"));
    strata_layout->addWidget(previous_stratum_);
    strata_layout->addWidget(stratum_label_);
    strata_layout->addWidget(next_stratum_);
    strata_layout->addWidget(add_stratum);
    strata_layout->addWidget(remove_stratum_);
    strata_layout->addStretch(1);
    // Hidden until UpdateOptions finds the test of strata chosen.
    strata_bar_->hide();
    // The crosstab: read only, its rows as short as the text allows, so that a table of some
    // 6×8 counts with a statistic beside each shows whole in a 1280×800 window.
    auto* crosstab_box = new QGroupBox(tr("Crosstab"), this);
    crosstab_ = new QTableWidget(crosstab_box);
    crosstab_->setObjectName(QStringLiteral("crosstab"));
    crosstab_->setAccessibleName(tr("Crosstab"));
    crosstab_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    crosstab_->verticalHeader()->setDefaultSectionSize(crosstab_->fontMetrics().height() + 6);
    crosstab_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    crosstab_->installEventFilter(this);
    auto* choices = new QGridLayout;
    // Four boxes to a row: k = 4 goes to row 0, column 3, and k = 5 to row 1, column 0.
    for (int k = 1; k < kCellStatistics; ++k)
        choices->addWidget(shown_[k], (k - 1) / 4, (k - 1) % 4);
    auto* crosstab_layout = new QVBoxLayout(crosstab_box);
    crosstab_layout->addLayout(choices);
    crosstab_layout->addWidget(crosstab_, 1);
    to_distribution_ = button(tr("Show in &distribution"), "to_distribution");
    QPushButton* copy = button(tr("Cop&y results"), "copy_test");
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->setObjectName(QStringLiteral("test_note"));
    note_->hide();

    auto* edit_buttons = new QHBoxLayout;
    for (QPushButton* b : {add_row, remove_row, add_column, remove_column})
        edit_buttons->addWidget(b);
    edit_buttons->addStretch(1);
    auto* file_buttons = new QHBoxLayout;
    for (QPushButton* b : {paste, open, clear}) file_buttons->addWidget(b);
    file_buttons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(grid_label);
    left->addWidget(strata_bar_);
    left->addWidget(grid_, 1);
    left->addLayout(edit_buttons);
    left->addLayout(file_buttons);
    left->addWidget(note_);
    left->addWidget(crosstab_box, 2);
    auto* result_buttons = new QHBoxLayout;
    result_buttons->addWidget(to_distribution_);
    result_buttons->addWidget(copy);
    result_buttons->addStretch(1);
    // The options and results scroll where the window is too low for all of them (a 2×2
    // table's estimates, strata, a simulation's rows at 120 dpi on 800 lines): the window's
    // least height stays that of the other page. The run's progress and the buttons stay put.
    auto* panel = new QWidget(this);
    auto* panel_layout = new QVBoxLayout(panel);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    panel_layout->addLayout(options);
    panel_layout->addWidget(conclusion_box);
    panel_layout->addWidget(results_box);
    panel_layout->addWidget(warning_);
    panel_layout->addWidget(status_);
    panel_layout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area itself takes no focus, or it would be one more stop among the widgets of the
    // tab order below.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // There is no horizontal scroll bar, so the area must hold the panel and the vertical bar side
    // by side; narrower, it would cut off the right ends of the rows.
    scroll->setMinimumWidth(panel->sizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width() + 2);
    auto* right = new QVBoxLayout;
    right->addWidget(scroll, 1);
    auto* run = new QHBoxLayout;
    run->addWidget(progress_, 1);
    run->addWidget(cancel_);
    right->addLayout(run);
    right->addLayout(result_buttons);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 3);
    top->addLayout(right, 2);

    // Tab order: the grid and its buttons, the options, the results, the buttons beneath.
    QWidget* order[] = {previous_stratum_,
                        next_stratum_,
                        add_stratum,
                        remove_stratum_,
                        grid_,
                        add_row,
                        remove_row,
                        add_column,
                        remove_column,
                        paste,
                        open,
                        clear,
                        method_,
                        correction_,
                        expected_,
                        scores_,
                        alternative_,
                        conf_level_,
                        simulate_,
                        replicates_,
                        seed_,
                        alpha_,
                        critical_.value,
                        test_.value,
                        method_row_.value,
                        statistic_.value,
                        df_.value,
                        p_.value,
                        log10_p_.value,
                        monte_carlo_se_.value,
                        replicates_row_.value,
                        seed_row_.value,
                        n_.value,
                        strata_row_.value,
                        scores_row_.value,
                        cramers_v_.value,
                        odds_ratio_.value,
                        odds_ratio_ci_.value,
                        common_odds_ratio_.value,
                        common_odds_ratio_ci_.value,
                        sample_odds_ratio_.value,
                        sample_odds_ratio_ci_.value,
                        relative_risk_.value,
                        relative_risk_ci_.value,
                        cancel_,
                        to_distribution_,
                        copy,
                        shown_[1],
                        shown_[2],
                        shown_[3],
                        shown_[4],
                        shown_[5],
                        shown_[6],
                        shown_[7],
                        crosstab_};
    // setTabOrder puts one widget behind another, so the list is walked in pairs from its start,
    // each call building on the one before. A widget added to the page needs its place in the list
    // as well.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(add_row, &QPushButton::clicked, this, &TTablePage::AddRow);
    connect(remove_row, &QPushButton::clicked, this, &TTablePage::RemoveRow);
    connect(add_column, &QPushButton::clicked, this, &TTablePage::AddColumn);
    connect(remove_column, &QPushButton::clicked, this, &TTablePage::RemoveColumn);
    connect(paste, &QPushButton::clicked, this, &TTablePage::Paste);
    connect(open, &QPushButton::clicked, this, &TTablePage::OpenCsv);
    connect(clear, &QPushButton::clicked, this, &TTablePage::Clear);
    connect(copy, &QPushButton::clicked, this, &TTablePage::CopyResults);
    // ShowResult enables the button where there is a chi-square statistic with df above 0, and
    // ClearResults disables it. The exact tests, which have no statistic to show, therefore send
    // no signal.
    connect(to_distribution_, &QPushButton::clicked, this, [this] {
        if (result_ && to_distribution_->isEnabled())
            emit ShowInDistribution(result_->df, result_->statistic);
    });
    // stratum_ is read at the click, not when the connection is made. ShowStratum ignores a number
    // outside the list, so neither end needs a check here.
    connect(previous_stratum_, &QPushButton::clicked, this, [this] { ShowStratum(stratum_ - 1); });
    connect(next_stratum_, &QPushButton::clicked, this, [this] { ShowStratum(stratum_ + 1); });
    connect(add_stratum, &QPushButton::clicked, this, &TTablePage::AddStratum);
    connect(remove_stratum_, &QPushButton::clicked, this, &TTablePage::RemoveStratum);
    connect(cancel_, &QPushButton::clicked, this, &TTablePage::CancelRun);
    connect(progress_timer_, &QTimer::timeout, this, &TTablePage::ShowProgress);
    // The callback gets the run's number along with its outcome, by which RunDone tells the
    // present run from one that was replaced.
    worker_ = std::make_unique<TTableWorker>(
        this, [this](std::uint64_t id, const TTableOutcome& outcome) { RunDone(id, outcome); });
    // itemChanged comes for a new background too, not just for a new text. Code that marks cells
    // must therefore block the grid's signals, or Recompute, which removes and sets marks, would
    // set itself off again.
    connect(grid_, &QTableWidget::itemChanged, this, [this] {  // the user's edit of a cell
        Note(QString());  // what became of a file or a copy is past
        Recompute();
    });
    // For the options kept from one run to the next. Expected proportions and scores are not
    // saved, so their fields are connected to Recompute directly.
    auto option_changed = [this] {
        RememberChoices();
        Recompute();
    };
    connect(method_, &QComboBox::currentIndexChanged, this, option_changed);
    connect(correction_, &QCheckBox::toggled, this, option_changed);
    connect(expected_, &QLineEdit::textChanged, this, &TTablePage::Recompute);
    connect(scores_, &QLineEdit::textChanged, this, &TTablePage::Recompute);
    connect(alternative_, &QComboBox::currentIndexChanged, this, option_changed);
    connect(conf_level_, &QLineEdit::textChanged, this, option_changed);
    connect(simulate_, &QCheckBox::toggled, this, option_changed);
    connect(replicates_, &QLineEdit::textChanged, this, option_changed);
    connect(seed_, &QLineEdit::textChanged, this, option_changed);
    // What the crosstab shows beneath the counts does not enter the test, so a tick draws the
    // crosstab anew from cells_ and leaves the result and a run under way alone.
    for (int k = 1; k < kCellStatistics; ++k)
        connect(shown_[k], &QCheckBox::toggled, this, [this] {
            RememberChoices();
            ShowCrosstab();
        });
    // α enters the conclusion alone. Editing it does not repeat the test, which matters after a
    // long simulation: its result stays, and just the sentence and the critical value are made
    // anew.
    connect(alpha_, &QLineEdit::textChanged, this, [this] {
        RememberChoices();
        ShowConclusion();
    });
    Recompute();
}

// An empty text hides the line, so that it takes no room in the layout.
void TTablePage::Note(const QString& note) {
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

QString TTablePage::Number(long double value, int digits) const {
    return Text(FormatNumber(value, separator_, digits));
}

// Carries out a change of the grid without its signals and computes once afterwards: without the
// block, setting twenty cells would compute twenty times. The blocker silences the widget's own
// signals; the model's still reach the view, which draws the change. The note line is emptied
// here, so a caller with something to say must call Note after this.
void TTablePage::Refill(const std::function<void()>& change) {
    {
        const QSignalBlocker quiet(grid_);
        change();
    }
    Note(QString());  // what became of an earlier file, paste or copy is past
    Recompute();
}

// Cells inside the new shape keep their contents; those of a row or column cut off are dropped
// with it.
void TTablePage::SetShape(int rows, int columns) {
    Refill([&] {
        grid_->setRowCount(rows);
        grid_->setColumnCount(columns);
    });
}

void TTablePage::AddRow() { SetShape(grid_->rowCount() + 1, grid_->columnCount()); }
void TTablePage::AddColumn() { SetShape(grid_->rowCount(), grid_->columnCount() + 1); }
// The last row stays, as does the last column below: a single row or column of counts is still a
// table, which can be tested against expected proportions.
void TTablePage::RemoveRow() {
    if (grid_->rowCount() > 1) SetShape(grid_->rowCount() - 1, grid_->columnCount());
}
void TTablePage::RemoveColumn() {
    if (grid_->columnCount() > 1) SetShape(grid_->rowCount(), grid_->columnCount() - 1);
}

// clear() takes away the items and the headers but leaves the shape, which is why the 2×2 shape is
// set after it. With strata this empties the one shown; the others stay in strata_.
void TTablePage::Clear() {
    Refill([&] {
        grid_->clear();  // the items and the labels
        grid_->setRowCount(2);
        grid_->setColumnCount(2);
        grid_->setCurrentCell(0, 0);
    });
}

// A cell never filled has no item at all, and one that holds blanks has an item with a text; both
// count as empty.
bool TTablePage::GridEmpty() const {
    for (int r = 0; r < grid_->rowCount(); ++r)
        for (int c = 0; c < grid_->columnCount(); ++c)
            if (const QTableWidgetItem* item = grid_->item(r, c);
                item && !item->text().trimmed().isEmpty())
                return false;
    return true;
}

// Saves the state of all the kept options at once, whichever of them changed. The fields are saved
// as their text stands, even where it does not read as a number, so the next start shows what was
// typed and ReadInput judges it again.
void TTablePage::RememberChoices() const {
    QStringList chosen;
    for (int k = 1; k < kCellStatistics; ++k)
        if (shown_[k]->isChecked()) chosen << QString::number(k);
    QSettings settings;
    settings.setValue(kShownKey, chosen);
    settings.setValue(kAlphaKey, alpha_->text());
    settings.setValue(kMethodKey, method_->currentData().toInt());
    settings.setValue(kCorrectionKey, correction_->isChecked());
    settings.setValue(kAlternativeKey, alternative_->currentData().toInt());
    settings.setValue(kConfLevelKey, conf_level_->text());
    settings.setValue(kSimulateKey, simulate_->isChecked());
    settings.setValue(kReplicatesKey, replicates_->text());
    settings.setValue(kSeedKey, seed_->text());
}

// Counts at (row, column) onwards, the grid grown to hold them; the table's labels become the
// grid's where it starts at the corner.
void TTablePage::PlaceTable(const TCountTable& table, int row, int column) {
    Refill([&] {
        // The grid grows but does not shrink here: a 2×2 table placed at row 1, column 1 of a 2×2
        // grid makes it 3×3, as max(2, 1 + 2) is 3. A caller that wants the table's own shape must
        // cut the grid down beforehand.
        grid_->setRowCount(std::max(grid_->rowCount(), row + table.rows));
        grid_->setColumnCount(std::max(grid_->columnCount(), column + table.columns));
        // The counts go into the grid as text, which ReadInput reads again with the same
        // separator_. setItem takes the new item over and deletes the one it replaces.
        for (int r = 0; r < table.rows; ++r)
            for (int c = 0; c < table.columns; ++c)
                grid_->setItem(
                    row + r, column + c,
                    new QTableWidgetItem(Text(RoundTripNumber(table.At(r, c), separator_))));
        // This leaves the lambda, not PlaceTable: Refill still recomputes after it.
        if (row != 0 || column != 0) return;
        for (int r = 0; r < static_cast<int>(table.row_labels.size()); ++r)
            grid_->setVerticalHeaderItem(r, new QTableWidgetItem(Text(table.row_labels[r])));
        for (int c = 0; c < static_cast<int>(table.column_labels.size()); ++c)
            grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(Text(table.column_labels[c])));
    });
}

// Writes the reason into the note line when the answer is no, so callers just give up. The sizes
// are long long so that their product cannot overflow as an int's could. A table of 100 × 100
// cells is still taken, one of 100 × 101 is not.
bool TTablePage::Fits(long long rows, long long columns) {
    if (rows * columns <= kMaxCells) return true;
    Note(tr("The table would have more than %1 cells, which this window does not take.")
             .arg(kMaxCells));
    return false;
}

// How a table whose reading could have gone another way was read, and how to have it read
// the other way; empty where it is sure. Each note starts with a blank, to follow a sentence.
QString TTablePage::ReadingNotes(const TCountTable& table) const {
    QString notes;
    for (const TTableNote& note : table.notes) {
        QString text;
        switch (note.kind) {
        case TReadingNote::DecimalComma:
            text =
                tr("Line %1: %2 was read as one number, the comma being the decimal separator; "
                   "separate the cells by semicolons or tabs to read them as cells.");
            break;
        case TReadingNote::GuessedHeader:
            text =
                tr("Line %1 was read as a header, as %2 is not a number; correct it in the file to "
                   "count it.");
            break;
        }
        // The cell's text is put in last, so a "%1" or "%2" that stands in the cell itself is not
        // taken for a place to fill.
        notes += QLatin1Char(' ') + text.arg(note.line).arg(QString::fromStdString(note.cell));
    }
    return notes;
}

// Replaces what the page holds by the table, or the strata, read from a text. Reading and counting
// come before the first change: a text that does not read, or has too many cells, leaves grid and
// strata as they were and is told in the note line.
void TTablePage::LoadTable(std::string_view text, const QString& source) {
    try {
        const std::vector<TCountTable> tables = ReadStrata(text, TTableFormat{separator_});
        long long cells = 0;
        // The limit is for all strata together: 20 strata of 20 × 25 cells make 10000 and are
        // taken, a 21st is too much. The product is made in long long, before it could overflow.
        for (const TCountTable& t : tables) cells += static_cast<long long>(t.rows) * t.columns;
        if (cells > kMaxCells) {
            Note(tr("%1 has %2 cells; this window takes up to %3 (chi2calc-cli --test takes any).")
                     .arg(source)
                     .arg(cells)
                     .arg(kMaxCells));
            return;
        }
        StopRun();
        // Strata of an earlier file go even when the new one holds a single table. With the method
        // of strata still chosen, UpdateOptions then makes that table the first stratum.
        strata_.clear();
        stratum_ = 0;
        if (tables.size() > 1) {  // strata: the first shown, the method theirs
            for (const TCountTable& t : tables) strata_.push_back(StratumOf(t, separator_));
            {
                // With its signals on, the new method would start Recompute while the grid still
                // holds the old table and strata_ the new ones. The blocked signal would also have
                // saved the choice, so RememberChoices is called by hand.
                const QSignalBlocker quiet(method_);
                method_->setCurrentIndex(method_->findData(static_cast<int>(TChoice::Strata)));
            }
            RememberChoices();
            stratum_ = -1;  // the grid's table is not kept
            ShowStratum(0);
            QString notes;
            for (const TCountTable& t : tables) notes += ReadingNotes(t);
            // Comes after ShowStratum, whose Refill empties the note line. For a single table the
            // note follows PlaceTable for the same reason.
            Note(tr("Opened %1: %2 strata.").arg(source).arg(tables.size()) + notes);
            return;
        }
        const TCountTable& table = tables.front();
        {
            // PlaceTable can only enlarge the grid, so it is first cut to the table's shape. The
            // clearing also removes old headers, which a table without labels would not replace.
            // Nothing is computed here; PlaceTable does that.
            const QSignalBlocker quiet(grid_);
            grid_->clear();
            grid_->setRowCount(table.rows);
            grid_->setColumnCount(table.columns);
        }
        PlaceTable(table, 0, 0);
        Note(tr("Opened %1.").arg(source) + ReadingNotes(table));
    } catch (const ETableError& error) {
        Note(tr("%1: %2").arg(source, ProblemText(error, true)));
    }
}

// A table from the clipboard at the current cell (the corner when there is none): read by the
// rules of a file, labels and all; or, where it does not read as a table, its cells as text, so
// that what is wrong shows at its place.
void TTablePage::Paste() {
    // The text is tried as a table first. Nothing in the grid has changed when that reading fails,
    // so the fallback in the catch starts from the same grid and the same cell.
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) return;
    int row = std::max(0, grid_->currentRow()), column = std::max(0, grid_->currentColumn());
    // Into an empty grid a block comes whole, in its own shape: a row pasted after Clear is
    // that row, not a row of a 2×2 table with empty cells.
    const bool empty = GridEmpty();
    // Also sets row and column, held by reference, back to the corner, so that the code after it
    // places the block there. It does not recompute: the Refill that follows in both paths does.
    auto start_afresh = [&](int rows, int columns) {
        const QSignalBlocker quiet(grid_);
        grid_->clear();
        grid_->setRowCount(rows);
        grid_->setColumnCount(columns);
        row = column = 0;
    };
    try {
        const TCountTable table = ReadCountTable(text.toStdString(), separator_);
        // A block with labels is a table of its own, wherever the cursor is: its labels name
        // its rows and columns, which cells within another table would not.
        const bool whole = empty || !table.row_labels.empty() || !table.column_labels.empty();
        // A table of its own is measured by its own size, a block by the cell its far corner
        // reaches: 3 rows pasted at row 4 need 7 rows.
        if (whole ? Fits(table.rows, table.columns)
                  : Fits(row + table.rows, column + table.columns)) {
            if (whole) start_afresh(table.rows, table.columns);
            PlaceTable(table, row, column);
            if (!table.notes.empty()) Note(ReadingNotes(table).trimmed());
        }
    } catch (const ETableError&) {
        // Blank lines at the end, such as the one a final line feed leaves, would become empty
        // rows and are dropped.
        QStringList lines = text.split(QLatin1Char('\n'));
        while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.pop_back();
        int width = 0;
        // The longest line gives the width; a shorter one leaves the grid's cells to its right as
        // they are. Tabs alone part the cells here: a line with commas goes into one cell as it
        // stands.
        for (const QString& line : lines)
            width = std::max<int>(width, line.split(QLatin1Char('\t')).size());
        if (!Fits(empty ? lines.size() : row + lines.size(), empty ? width : column + width))
            return;
        if (empty) start_afresh(static_cast<int>(lines.size()), width);
        Refill([&] {
            grid_->setRowCount(std::max<int>(grid_->rowCount(), row + lines.size()));
            grid_->setColumnCount(std::max(grid_->columnCount(), column + width));
            for (int r = 0; r < lines.size(); ++r) {
                // The lines were parted at the line feed, so the last cell of a line with a
                // Windows ending still holds a carriage return; trimmed() takes it off.
                const QStringList cells = lines[r].split(QLatin1Char('\t'));
                for (int c = 0; c < cells.size(); ++c)
                    grid_->setItem(row + r, column + c, new QTableWidgetItem(cells[c].trimmed()));
            }
        });
    }
}

void TTablePage::OpenCsv() {
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open a table of counts"), QString(),
                                     tr("Tables (*.csv *.tsv *.txt);;All files (*)"));
    // An empty path means that the dialog was cancelled: the page stays as it is, its note too.
    if (path.isEmpty()) return;
    const QString name = QFileInfo(path).fileName();
    // Without bytes, ReadTableFile has already put the reason into the note line. The bytes must
    // outlive the call of LoadTable, which gets a view of them and not a copy.
    const std::optional<QByteArray> bytes = ReadTableFile(path, name);
    // The bytes as they are: the reader knows UTF-8 and UTF-16 with its byte order mark.
    if (bytes)
        LoadTable(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())),
                  name);
}

// Only a regular file is read: a device such as /dev/zero never ends, and a FIFO without a
// writer would hold open(2) for ever. The path is looked at before it is opened (opening a
// device may do something of its own), and the file again once it is, opened without
// blocking, in case the path changed in between. The reading stops one byte past the limit
// whatever the file's size says: a size of 0 proves nothing.
std::optional<QByteArray> TTablePage::ReadTableFile(const QString& path, const QString& name) {
    // The system calls take the path in the file system's own encoding, not as a QString.
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file is taken like the file itself. The
    // structure is filled a second time by fstat below.
    if (::stat(native.constData(), &info) != 0) {
        Note(tr("Could not open %1: %2").arg(name, qt_error_string(errno)));
        return std::nullopt;
    }
    const QString not_regular = tr("%1 is not a regular file.").arg(name);
    if (!S_ISREG(info.st_mode)) {
        Note(not_regular);
        return std::nullopt;
    }
    // O_NONBLOCK makes no difference to reading a regular file. O_CLOEXEC keeps the descriptor
    // from being passed on to a program started in the meantime.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Note(tr("Could not open %1: %2").arg(name, qt_error_string(errno)));
        return std::nullopt;
    }
    QFile file;
    // AutoCloseHandle hands the descriptor over to file, which closes it at each return below.
    // When this open fails the descriptor is still this function's, hence the close by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        Note(tr("Could not open %1: %2").arg(name, file.errorString()));
        return std::nullopt;
    }
    // fstat asks about the open descriptor, not about the path again: what is checked here is the
    // very file that is read next.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Note(not_regular);
        return std::nullopt;
    }
    // The limit is 4 × 1048576 = 4194304 bytes. Asking for one byte more tells a file of just that
    // size, which is taken, from a larger one, and bounds the memory used in either case.
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        Note(tr("Could not read %1: %2").arg(name, file.errorString()));
        return std::nullopt;
    }
    if (bytes.size() > kMaxFileBytes) {
        Note(tr("%1 is too large for this window; chi2calc-cli --test reads it.").arg(name));
        return std::nullopt;
    }
    return bytes;
}

void TTablePage::CopyResults() {
    const QString text = ResultsText();
    // Without a result there is no text, and the clipboard keeps what it held.
    if (text.isEmpty()) return;
    QApplication::clipboard()->setText(text);
    Note(tr("Results copied."));
}

// The results as lines with tabs between the cells, ready for a spreadsheet: the crosstab as it is
// shown, a blank line, then name and value of each visible result, α, the critical value where
// there is one, and the conclusion. Empty without a result.
QString TTablePage::ResultsText() const {
    QString text;
    if (!result_) return text;
    for (const QStringList& line : CrosstabLines())
        text += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    text += QLatin1Char('\n');
    // An & in a label marks its shortcut letter and does not belong to the name, so
    // "Si&gnificance" is copied as "Significance".
    auto add = [&text](const QString& name, const QString& value) {
        text +=
            QString(name).remove(QLatin1Char('&')) + QLatin1Char('\t') + value + QLatin1Char('\n');
    };
    // isHidden tells whether this row was itself hidden. isVisible would also be false while the
    // whole page is out of sight, and the copy would then lose its results.
    for (const TResultRow* row : Rows())
        if (!row->value->isHidden()) add(row->name->text(), row->value->text());
    add(alpha_->accessibleName(), alpha_->text().trimmed());
    if (!critical_.value->isHidden()) add(critical_.name->text(), critical_.value->text());
    // ShowConclusion sets no-break spaces around the equals signs; in copied text they become
    // plain blanks again.
    add(tr("Conclusion"), QString(conclusion_->text()).replace(QChar(0xa0), QLatin1Char(' ')));
    return text;
}

// Sees the events of the grid, the crosstab and the fields before they do. Returning true ends the
// event here; all else goes on to its widget as usual.
bool TTablePage::eventFilter(QObject* watched, QEvent* event) {
    if (LeaveCopyToWindow(watched, event)) return true;
    if (watched == grid_ &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool editing = QApplication::focusWidget() != grid_;  // a cell's editor has the keys
        if (!editing && (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Delete) ||
                         key->key() == Qt::Key_Backspace)) {
            // Qt first sends the key as a ShortcutOverride. Accepting that keeps it from setting
            // off a shortcut, and it comes again as a KeyPress, on which the work below is done.
            // Without this step a shortcut of the window on the same key would be served in the
            // grid's place.
            if (event->type() == QEvent::ShortcutOverride) {  // the grid's, not the window's
                event->accept();
                return true;
            }
            if (key->matches(QKeySequence::Paste)) {
                Paste();
            } else {  // empties the selected cells
                // Refill makes one computation of it however many cells are selected. Cells
                // without an item are not in the selection's list and are empty already.
                Refill([&] {
                    for (QTableWidgetItem* item : grid_->selectedItems()) item->setText(QString());
                });
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TTablePage::~TTablePage() { worker_.reset(); }  // its thread ends before the widgets go

TTablePage::TChoice TTablePage::Choice() const {
    return static_cast<TChoice>(method_->currentData().toInt());
}

// Fits the options to the chosen test and the grid's shape. The enabled state is more than looks:
// ReadInput goes by it when it decides whether to read the alternative, the confidence level, the
// expected proportions and the simulation. An unreadable text in a field that does not apply
// therefore does not stop the test.
void TTablePage::UpdateOptions() {
    const int rows = grid_->rowCount(), columns = grid_->columnCount();
    const bool two_by_two = rows == 2 && columns == 2;
    const bool one_way = rows == 1 || columns == 1;
    const TChoice choice = Choice();
    const bool table_test = choice == TChoice::Pearson || choice == TChoice::LikelihoodRatio ||
                            choice == TChoice::Fisher;
    const bool paired = choice == TChoice::McNemar || choice == TChoice::McNemarExact;
    const bool strata = choice == TChoice::Strata;
    // The same box serves two corrections, so its text follows the test it would act on: Yates'
    // for a table, a continuity correction for paired counts and strata.
    correction_->setText(table_test || choice == TChoice::Trend ? tr("Yates' &correction (2×2)")
                                                                : tr("Continuity &correction"));
    correction_->setEnabled((two_by_two && choice == TChoice::Pearson) ||
                            choice == TChoice::McNemar || (strata && two_by_two));
    expected_->setEnabled(one_way && table_test);
    expected_label_->setEnabled(expected_->isEnabled());
    scores_->setVisible(choice == TChoice::Trend);
    scores_label_->setVisible(choice == TChoice::Trend);
    alternative_->setEnabled(two_by_two && (choice == TChoice::Fisher || strata));
    alternative_label_->setEnabled(alternative_->isEnabled());
    conf_level_->setEnabled(two_by_two && !paired && choice != TChoice::Trend);
    conf_level_label_->setEnabled(conf_level_->isEnabled());
    simulate_->setEnabled(table_test);
    for (QWidget* w :
         std::initializer_list<QWidget*>{replicates_, replicates_label_, seed_, seed_label_})
        w->setEnabled(table_test && simulate_->isChecked());
    strata_bar_->setVisible(strata);
    // The new entry stays without cells: for the stratum shown the grid is what counts, and
    // SaveStratum copies it when another is asked for. Choosing another method leaves strata_
    // alone, so a return to this one finds the strata again.
    if (strata && strata_.empty()) {
        strata_.resize(1);  // the grid is the first stratum
        stratum_ = 0;
    }
    UpdateStrata();
}

// Brings the page into the state without a result and writes why into the status line; an empty
// text hides that line. result_ must be reset before ShowConclusion and cells_ before
// ShowCrosstab, as those two draw from them and would show the old result again.
void TTablePage::ClearResults(const QString& why) {
    result_.reset();
    for (TResultRow* row : Rows()) {
        row->value->clear();
        row->Show(ShownEmpty(row));
    }
    warning_->clear();
    warning_->hide();
    status_->setText(why);
    status_->setVisible(!why.isEmpty());
    cells_.reset();
    ShowCrosstab();
    ShowConclusion();
    to_distribution_->setEnabled(false);
}

namespace {

// The cells' texts of a grid or a stored stratum, trimmed.
std::vector<std::vector<std::string>> CellTexts(const std::vector<QStringList>& rows) {
    std::vector<std::vector<std::string>> cells;
    for (const QStringList& row : rows) {
        cells.emplace_back();
        for (const QString& cell : row) cells.back().push_back(cell.trimmed().toStdString());
    }
    return cells;
}

// Serves both threads: Recompute calls it with a null control, the worker with that of its run. It
// works on its arguments alone and must not reach for the page's widgets. The stratified test gets
// no control, so it could be neither cancelled nor followed; Long does not send it to the worker,
// as the simulation cannot be switched on for it.
TTestResult RunTest(const std::vector<TCountTable>& strata, const TTestOptions& options,
                    TWorkControl* control) {
    if (options.design == TTestDesign::Strata) return RunStratifiedTest(strata, options);
    return RunTableTest(strata.front(), options, control);
}

}  // namespace

// Gathers counts and options for the test. At the first thing that does not read it shows the
// reason itself and gives nothing back, so the caller has just to stop. UpdateOptions must have
// run before.
std::optional<TTablePage::TInput> TTablePage::ReadInput() {
    std::vector<QStringList> grid(grid_->rowCount());
    bool any = false;
    {
        const QSignalBlocker quiet(grid_);  // the marks of an earlier problem go
        for (int r = 0; r < grid_->rowCount(); ++r)
            for (int c = 0; c < grid_->columnCount(); ++c) {
                QString text;
                if (QTableWidgetItem* item = grid_->item(r, c)) {
                    if (item->background().style() != Qt::NoBrush) item->setBackground(QBrush());
                    text = item->text();
                }
                grid[r] << text;
                any = any || !text.trimmed().isEmpty();
            }
    }
    // This looks at the grid shown alone: with strata, an empty grid brings the hint even if other
    // strata are filled.
    if (!any) {
        ClearResults(tr("Type or paste the counts, or open a CSV file."));
        return std::nullopt;
    }
    TInput input;
    TTestOptions& options = input.options;
    const TChoice choice = Choice();
    // The first three choices differ in the method and leave the design at its default, that of a
    // plain table; the others set the design.
    switch (choice) {
    case TChoice::Pearson: options.method = TTestMethod::Pearson; break;
    case TChoice::LikelihoodRatio: options.method = TTestMethod::LikelihoodRatio; break;
    case TChoice::Fisher: options.method = TTestMethod::Fisher; break;
    case TChoice::McNemar: options.design = TTestDesign::Paired; break;
    case TChoice::McNemarExact:
        options.design = TTestDesign::Paired;
        options.exact = true;
        break;
    case TChoice::Trend: options.design = TTestDesign::Trend; break;
    case TChoice::Strata: options.design = TTestDesign::Strata; break;
    }
    // Passed on whether or not the box is enabled. What the page says about a correction comes
    // from the result's own corrected mark, not from here.
    options.correction = correction_->isChecked();
    // Where the selector is disabled the options keep their default, so "less" chosen for a 2×2
    // table does not go on to a larger one.
    if (alternative_->isEnabled())
        options.alternative = static_cast<TAlternative>(alternative_->currentData().toInt());
    // Reads a field into value and tells whether it holds a probability; if not, the reason has
    // been shown and the caller returns.
    auto probability = [this](const QLineEdit* field, const QString& name, long double* value) {
        TNumberField number(separator_);
        TFieldProblem problem = number.TakeAll(field->text().toStdString()).Read(value);
        // Written as a negation so that a value that is no number at all fails too. 0 and 1 are
        // refused, and so is 95 typed for 95 %.
        if (problem == TFieldProblem::None && !(*value > 0 && *value < 1))
            problem = TFieldProblem::NotAProbability;
        if (problem == TFieldProblem::None) return true;
        ClearResults(FieldReason(problem, name, separator_));
        return false;
    };
    if (conf_level_->isEnabled() &&
        !probability(conf_level_, tr("The confidence level"), &options.conf_level))
        return std::nullopt;
    // Simulation stays off while the box is disabled, even if it is ticked. B and the seed are
    // then not read, and a bad text in them does no harm.
    if (simulate_->isEnabled() && simulate_->isChecked()) {
        options.simulation.on = true;
        const std::optional<std::uint64_t> b =
            ReadCount(replicates_->text(), 1, kLargestReplicates);
        if (!b) {
            ClearResults(tr("B, the number of Monte Carlo tables, must be a whole number from 1 "
                            "to %1.")
                             .arg(kLargestReplicates));
            return std::nullopt;
        }
        // A seed of 0 is valid, unlike a B of 0. The upper end is the largest 64-bit number,
        // 18446744073709551615.
        const std::optional<std::uint64_t> seed =
            ReadCount(seed_->text(), 0, std::numeric_limits<std::uint64_t>::max());
        if (!seed) {
            ClearResults(tr("The seed must be a whole number from 0 to %1.")
                             .arg(std::numeric_limits<std::uint64_t>::max()));
            return std::nullopt;
        }
        options.simulation.replicates = *b;
        options.simulation.seed = *seed;
    }
    // An empty field leaves options.scores empty, which stands for the 1, 2, …, k of the field's
    // placeholder.
    if (choice == TChoice::Trend && !scores_->text().trimmed().isEmpty()) {
        // Scores may be negative: a list of numbers, not of proportions.
        const QString separators =
            separator_ == ',' ? QStringLiteral("[;\\s]+") : QStringLiteral("[,;\\s]+");
        // Where the comma is the decimal separator it cannot part the scores as well: "0,5; 1"
        // gives 0,5 and 1. With a decimal point, "0.5, 1" gives 0.5 and 1. A run of separators
        // counts as one, so a comma with a blank after it leaves no empty part between.
        const QStringList parts = scores_->text().trimmed().split(QRegularExpression(separators));
        for (int i = 0; i < parts.size(); ++i) {
            long double score = 0;
            const TFieldProblem problem =
                TNumberField(separator_).TakeAll(parts[i].toStdString()).Read(&score);
            if (problem != TFieldProblem::None) {
                ClearResults(FieldReason(problem, tr("Score %1").arg(i + 1), separator_));
                return std::nullopt;
            }
            options.scores.push_back(score);
        }
    }
    try {
        if (expected_->isEnabled() && !expected_->text().trimmed().isEmpty())
            options.expected = ReadProportions(expected_->text().toStdString(), separator_);
    } catch (const ETableError& error) {
        // The status line alone shows a problem of the proportions: ShowProblem marks no cell for
        // them, as they do not stand in the grid.
        ShowProblem(error);
        return std::nullopt;
    }
    // Without the method of strata just the grid is read, whatever strata_ still holds from
    // before.
    const int count = choice == TChoice::Strata ? static_cast<int>(strata_.size()) : 1;
    for (int k = 0; k < count; ++k) {
        // The stratum shown is read from the grid, because its entry in strata_ is as old as the
        // last SaveStratum and misses the edits made since.
        const bool here = count == 1 || k == stratum_;
        try {
            input.strata.push_back(
                CountTableFromCells(CellTexts(here ? grid : strata_[k].cells), separator_));
        } catch (const ETableError& error) {
            // The grid's problem is marked in it; another stratum's is named.
            ShowProblem(error, count == 1 ? QString() : tr("Stratum %1: ").arg(k + 1), here);
            return std::nullopt;
        }
        // The crosstab is drawn for this table, wherever it stands among the strata; the test
        // itself gets them all.
        if (here) input.shown = input.strata.back();
    }
    return input;
}

// Tells whether a test goes to the worker's thread: every simulation does, and Fisher's exact test
// of a table larger than 2×2. A 3×2 table is sent there, while a 2×2 one or a single row is dealt
// with at once. The first stratum can stand for the input, as its shape matters for the plain
// table design alone.
bool TTablePage::Long(const TInput& input) {
    const TTestOptions& options = input.options;
    const TCountTable& table = input.strata.front();
    return options.simulation.on ||
           (options.design == TTestDesign::Table && options.method == TTestMethod::Fisher &&
            table.rows > 1 && table.columns > 1 && !(table.rows == 2 && table.columns == 2));
}

// Leads from the state of the page to a result. The order counts: StopRun comes first, so that an
// outcome still on its way is not taken for the new input's, and UpdateOptions decides which
// fields ReadInput will read.
void TTablePage::Recompute() {
    StopRun();
    UpdateOptions();
    std::optional<TInput> input = ReadInput();
    if (!input) return;
    if (Long(*input)) {
        StartRun(std::move(*input));
        return;
    }
    try {
        // Computed here on the page's own thread, so the window waits for it; hence no control, as
        // nobody could press Cancel meanwhile.
        ShowResult(input->shown, RunTest(input->strata, input->options, nullptr));
    } catch (const ETableError& error) {
        if (input->options.design != TTestDesign::Strata) return ShowProblem(error);
        // A stratified test's lines are its strata's rows, not the grid's: the stratum at
        // fault is named instead, where there is one.
        int at = -1;
        // Finds the first stratum to blame: for a problem of shape, one unlike the first stratum;
        // for one of size, one whose counts add up to less than 2. With strata of 2×2, 2×2 and 2×3
        // cells, k stops at 2 and the message names stratum 3. Other problems leave at at −1 and
        // name none.
        for (std::size_t k = 0; k < input->strata.size() && at < 0; ++k) {
            const TCountTable& s = input->strata[k];
            long double n = 0;
            for (long double count : s.counts) n += count;
            if ((error.Problem() == TTableProblem::StrataShape &&
                 (s.rows != input->strata[0].rows || s.columns != input->strata[0].columns)) ||
                (error.Problem() == TTableProblem::SmallStratum && n < 2))
                at = static_cast<int>(k);
        }
        // The problem is made anew with no line and no column, so ProblemText writes no place, and
        // no cell is marked.
        ShowProblem(ETableError(error.Problem(), 0, 0, error.what()),
                    at < 0 ? QString() : tr("Stratum %1: ").arg(at + 1), false);
    }
}

// Hands a long test to the worker and returns at once. Called from Recompute, which has stopped
// the earlier run. The page keeps a share in the run's control, through which it asks for the
// progress and cancels.
void TTablePage::StartRun(TInput input) {
    ClearResults(tr("Computing…"));
    run_control_ = std::make_shared<TWorkControl>();
    // Kept for RunDone, which needs the table beside the result to draw the crosstab. It must be
    // copied from the input here, as input ends with this function.
    run_table_ = input.shown;
    // The job owns what it works on: the strata are moved into it and the options copied, so the
    // worker's thread reads nothing that the page may change.
    run_id_ =
        worker_->Start([strata = std::move(input.strata), options = input.options](
                           TWorkControl* control) { return RunTest(strata, options, control); },
                       run_control_);
    progress_->setValue(0);
    cancel_->setEnabled(true);  // a Cancel pressed for an earlier run is past
    // The bar and Cancel after a moment; a quick run is over before.
    QTimer::singleShot(kProgressDelayMs, this, [this, id = run_id_] {
        if (run_id_ != id) return;
        progress_->show();
        cancel_->show();
        ShowProgress();
    });
    progress_timer_->start();
}

// Gives up the run under way, if there is one; without one it does nothing harmful. It asks the
// worker to stop but does not wait, so an outcome may still arrive later, which RunDone turns away
// by its number.
void TTablePage::StopRun() {
    if (run_control_) run_control_->Cancel();
    run_control_.reset();
    run_id_ = 0;  // whatever it delivers now is outdated
    progress_timer_->stop();
    progress_->hide();
    cancel_->hide();
}

// The fraction is cut to a whole step: 0.4567 gives 456 of 1000. The timer may still call this
// when the control is gone, hence the check.
void TTablePage::ShowProgress() {
    if (run_control_)
        progress_->setValue(static_cast<int>(run_control_->Fraction() * kProgressSteps));
}

// The user's Cancel. Unlike StopRun it keeps run_id_ and the control, so that RunDone accepts the
// outcome and reports the cancelling. The button is disabled until then, as a second press would
// add nothing.
void TTablePage::CancelRun() {
    if (!run_control_) return;
    run_control_->Cancel();
    // The outcome says it; until it comes, the bar stays as it was.
    cancel_->setEnabled(false);
}

void TTablePage::RunDone(std::uint64_t id, const TTableOutcome& outcome) {
    // 0 stands for no run: it is what StopRun leaves in run_id_, so an outcome that comes after it
    // matches nothing.
    if (id != run_id_ || id == 0) return;  // a run a newer input replaced
    // Has to be asked before StopRun, which drops the control.
    const bool cancelled_here = run_control_ && run_control_->Cancelled();
    StopRun();
    cancel_->setEnabled(true);
    // A result that was ready before the Cancel took effect is shown all the same. cancelled_here
    // covers an outcome that has neither result nor error and does not itself say that it was
    // cancelled.
    if (outcome.result) {
        ShowResult(run_table_, *outcome.result);
    } else if (outcome.error) {
        ShowProblem(*outcome.error);
    } else if (outcome.cancelled || cancelled_here) {
        ClearResults(tr("Cancelled. A change to the table or an option computes it again."));
    } else if (outcome.no_memory) {
        ClearResults(tr("There is not enough memory for this test."));
    } else {
        ClearResults(Text(outcome.failure));
    }
}

// Turns a table into the texts the grid would hold, written as PlaceTable writes them. A stored
// stratum and the grid can then both be read by CountTableFromCells.
TTablePage::TStratum TTablePage::StratumOf(const TCountTable& table, char separator) {
    TStratum stratum;
    for (int r = 0; r < table.rows; ++r) {
        QStringList row;
        for (int c = 0; c < table.columns; ++c)
            row << Text(RoundTripNumber(table.At(r, c), separator));
        stratum.cells.push_back(row);
    }
    for (const std::string& label : table.row_labels) stratum.row_labels << Text(label);
    for (const std::string& label : table.column_labels) stratum.column_labels << Text(label);
    return stratum;
}

// Copies the grid, labels included, into the entry of the stratum shown. The cells are taken as
// typed, even where they are not numbers. A stratum_ of −1 matches no entry and makes this do
// nothing, which is how callers keep a grid from being saved.
void TTablePage::SaveStratum() {
    if (stratum_ < 0 || stratum_ >= static_cast<int>(strata_.size())) return;
    TStratum& stratum = strata_[stratum_];
    // Emptied first, since the rows below are appended and would otherwise follow those saved
    // before.
    stratum = {};
    for (int r = 0; r < grid_->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid_->columnCount(); ++c) {
            const QTableWidgetItem* item = grid_->item(r, c);
            row << (item ? item->text() : QString());
        }
        stratum.cells.push_back(row);
        // A label is appended without its place. In a grid of 3 rows with a label on the last
        // alone, the list would hold one entry, and ShowStratum would put it on the first row;
        // such incomplete lists are dropped below.
        if (const QTableWidgetItem* header = grid_->verticalHeaderItem(r))
            stratum.row_labels << header->text();
    }
    for (int c = 0; c < grid_->columnCount(); ++c)
        if (const QTableWidgetItem* header = grid_->horizontalHeaderItem(c))
            stratum.column_labels << header->text();
    // Labels only where every row (column) has one, as a table read from text has them.
    if (stratum.row_labels.size() != grid_->rowCount()) stratum.row_labels.clear();
    if (stratum.column_labels.size() != grid_->columnCount()) stratum.column_labels.clear();
}

// Saves the stratum the grid holds, unless the same one is asked for, and shows another. Numbers
// outside the list are ignored.
void TTablePage::ShowStratum(int stratum) {
    if (stratum < 0 || stratum >= static_cast<int>(strata_.size())) return;
    if (stratum != stratum_) SaveStratum();
    // Must be set before Refill: the Recompute at its end reads the grid as the stratum of this
    // number and writes it into the label.
    stratum_ = stratum;
    const TStratum& s = strata_[stratum];
    Refill([&] {
        grid_->clear();
        // The first row gives the number of columns. An entry without cells still makes a grid of
        // one cell, so there is something to type into.
        const int rows = std::max<int>(1, s.cells.size());
        const int columns = s.cells.empty() ? 1 : std::max<int>(1, s.cells.front().size());
        grid_->setRowCount(rows);
        grid_->setColumnCount(columns);
        for (int r = 0; r < static_cast<int>(s.cells.size()); ++r)
            for (int c = 0; c < s.cells[r].size(); ++c)
                grid_->setItem(r, c, new QTableWidgetItem(s.cells[r][c]));
        for (int r = 0; r < s.row_labels.size(); ++r)
            grid_->setVerticalHeaderItem(r, new QTableWidgetItem(s.row_labels[r]));
        for (int c = 0; c < s.column_labels.size(); ++c)
            grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(s.column_labels[c]));
        grid_->setCurrentCell(0, 0);
    });
}

// A new stratum of the shape of the one shown, empty, after the last.
void TTablePage::AddStratum() {
    // Saved first, so that the labels taken over below are those the grid shows now. stratum_ must
    // point at an entry: the button is seen under the method of strata alone, where UpdateOptions
    // has seen to it that there is at least one.
    SaveStratum();
    TStratum empty;
    for (int r = 0; r < grid_->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid_->columnCount(); ++c) row << QString();
        empty.cells.push_back(row);
    }
    empty.row_labels = strata_[stratum_].row_labels;
    empty.column_labels = strata_[stratum_].column_labels;
    strata_.push_back(empty);
    // This switches to the new entry and recomputes. An empty grid gives the hint to type counts,
    // until the first is entered.
    ShowStratum(static_cast<int>(strata_.size()) - 1);
    grid_->setFocus();
}

void TTablePage::RemoveStratum() {
    // The last stratum stays; UpdateStrata disables the button for it as well.
    if (strata_.size() <= 1) return;
    strata_.erase(strata_.begin() + stratum_);
    // Removing the third of three (stratum_ 2) leaves two, and min(2, 1) shows the new last one.
    // Removing the first keeps 0 and shows what was the second.
    stratum_ = std::min<int>(stratum_, static_cast<int>(strata_.size()) - 1);
    const int shown = stratum_;
    stratum_ = -1;  // nothing to save: the stratum shown is gone
    ShowStratum(shown);
}

// Called with each Recompute, strata or not. An empty strata_ counts as one, so that the label
// reads "Stratum 1 of 1" and all three buttons are off.
void TTablePage::UpdateStrata() {
    const int count = std::max<int>(1, static_cast<int>(strata_.size()));
    stratum_label_->setText(tr("Stratum %1 of %2").arg(stratum_ + 1).arg(count));
    previous_stratum_->setEnabled(stratum_ > 0);
    next_stratum_->setEnabled(stratum_ + 1 < count);
    remove_stratum_->setEnabled(count > 1);
}

// Puts a problem into the window's language, with its place in front where it has one. Lines and
// columns count from 1, and 0 means that there is none. With file set, the place is a line of the
// file, otherwise a row of the grid.
QString TTablePage::ProblemText(const ETableError& error, bool file) const {
    const int line = error.Line(), column = error.Column();
    QString what;
    // A value added to TTableProblem needs a text here: without one, what stays empty and the
    // message is its place at most.
    switch (error.Problem()) {
    case TTableProblem::Unquoted:
        what = tr("a quotation mark is not closed, or text follows it");
        break;
    case TTableProblem::EmptyCell: what = tr("the cell is empty"); break;
    case TTableProblem::NotANumber: what = tr("not a number"); break;
    case TTableProblem::OutOfRange: what = tr("the number is beyond the extended range"); break;
    case TTableProblem::Negative: what = tr("a count cannot be negative"); break;
    case TTableProblem::NotText:
        what =
            tr("this is not text, or UTF-16 without its byte order mark: save the table as UTF-8");
        break;
    case TTableProblem::NoCounts: what = tr("there are no counts"); break;
    case TTableProblem::HeaderLength:
        what = tr("the header has more or fewer cells than there are columns");
        break;
    case TTableProblem::Ragged: what = tr("the rows are not all as long"); break;
    case TTableProblem::SingleCell:
        what = tr("a single count: there is nothing to compare it with");
        break;
    case TTableProblem::NoObservations: what = tr("every count is 0"); break;
    case TTableProblem::Overflow: what = tr("the counts add up beyond the extended range"); break;
    case TTableProblem::ZeroRow: what = tr("a row of zeros: its expected counts are 0"); break;
    case TTableProblem::ZeroColumn:
        what = tr("a column of zeros: its expected counts are 0");
        break;
    case TTableProblem::BadProportion:
        what = tr("expected proportion %1 is empty, negative or not a number").arg(column);
        break;
    case TTableProblem::NoProportions: what = tr("no expected proportions"); break;
    case TTableProblem::ProportionCount:
        what = tr("as many expected proportions as counts are needed");
        break;
    case TTableProblem::ZeroProportion:
        what = tr("expected proportion %1 is 0, which makes its expected count 0").arg(column);
        break;
    case TTableProblem::ProportionsForTable:
        what = tr("expected proportions are for one row or one column");
        break;
    case TTableProblem::FisherShape:
        what = tr("Fisher's exact test is for a table of at least 2 rows and 2 columns");
        break;
    case TTableProblem::NotWhole: what = tr("this test needs whole counts"); break;
    case TTableProblem::FisherTooLarge:
        what =
            tr("Fisher's exact test would take too long for margins this large; a Monte Carlo "
               "p-value does not");
        break;
    case TTableProblem::NotSquare:
        what = tr("McNemar's test is for a square table: as many rows as columns");
        break;
    case TTableProblem::ExactShape:
        what = tr("McNemar's exact test is for a table of 2 rows and 2 columns");
        break;
    case TTableProblem::NoDiscordant:
        what = tr("every pair of cells off the diagonal is 0: nothing tells the two apart");
        break;
    case TTableProblem::TrendShape:
        what = tr("the trend test is for a table of 2 rows and at least 2 columns");
        break;
    case TTableProblem::ScoreCount: what = tr("as many scores as columns are needed"); break;
    case TTableProblem::EqualScores: what = tr("the scores are all equal: no trend to test"); break;
    case TTableProblem::FewStrata:
        what = tr("the Cochran–Mantel–Haenszel test needs at least 2 strata (Add stratum)");
        break;
    case TTableProblem::StrataShape: what = tr("the strata are not all of one shape"); break;
    case TTableProblem::SmallStratum: what = tr("a stratum has fewer than 2 observations"); break;
    case TTableProblem::Singular:
        what = tr("the strata's covariance matrix is singular: the test cannot be made");
        break;
    case TTableProblem::SimulateTooLarge:
        what = tr("the Monte Carlo simulation would take too long for a table this large");
        break;
    case TTableProblem::StrataTooLarge:
        what =
            tr("the generalized Cochran–Mantel–Haenszel test would take too long for tables "
               "this large");
        break;
    case TTableProblem::ExactTooLarge:
        what = tr("McNemar's exact test would take too long for this many discordant pairs");
        break;
    }
    if (IsProportionProblem(error.Problem()) || (line == 0 && column == 0)) return what;
    if (line == 0) return tr("Column %1: %2").arg(column).arg(what);
    if (file) {  // a file's lines count its header, comments and blank lines too
        if (column == 0) return tr("Line %1: %2").arg(line).arg(what);
        return tr("Line %1, column %2: %3").arg(line).arg(column).arg(what);
    }
    if (column == 0) return tr("Row %1: %2").arg(line).arg(what);
    return tr("Row %1, column %2: %3").arg(line).arg(column).arg(what);
}

// Shows a problem in place of the results and, where mark is set, colours the cells it concerns.
// mark must be false when the error's line and column are not places in the grid shown, as for
// another stratum. The colour stays until the next ReadInput.
void TTablePage::ShowProblem(const ETableError& error, const QString& prefix, bool mark) {
    ClearResults(prefix + ProblemText(error));
    if (!mark || IsProportionProblem(error.Problem())) return;
    const QSignalBlocker quiet(grid_);
    const int r0 = error.Line() - 1, c0 = error.Column() - 1;
    for (int r = 0; r < grid_->rowCount(); ++r)
        for (int c = 0; c < grid_->columnCount(); ++c)
            if ((r == r0 || r0 < 0) && (c == c0 || c0 < 0) && (r0 >= 0 || c0 >= 0)) {
                // An empty cell may have no item, and without one there is nothing to hold the
                // colour.
                if (!grid_->item(r, c)) grid_->setItem(r, c, new QTableWidgetItem);
                grid_->item(r, c)->setBackground(kProblemColour);
            }
}

// Estimates and their bounds to 15 digits, as the command line writes them.
QString TTablePage::Bound(long double value) const {
    // Ratios and their bounds can be infinite: a 0 among the four counts can make the conditional
    // odds ratio so. They are written as a word, before any formatting of digits.
    if (std::isinf(value)) return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return Number(value);
}

QString TTablePage::Interval(const TEstimate& estimate) const {
    return tr("%1 to %2").arg(Bound(estimate.lower), Bound(estimate.upper));
}

// Fills the page from a result. table is the one the crosstab is for; with strata it is one of
// several, while the result is that of all of them. result_ must be set after ClearResults, which
// resets it, and before ShowConclusion at the end, which reads it.
void TTablePage::ShowResult(const TCountTable& table, const TTestResult& result) {
    ClearResults(QString());
    result_ = result;
    const bool fisher = result.method == TTestMethod::Fisher;
    const bool two_by_two = result.rows == 2 && result.columns == 2;
    // The exact tests have no chi-square statistic.
    const bool chi_square = !(result.kind == TTestKind::Independence && fisher) &&
                            !(result.kind == TTestKind::Symmetry && result.exact);
    QString test;
    switch (result.kind) {
    case TTestKind::Independence: test = tr("independence"); break;
    case TTestKind::GoodnessOfFit: test = tr("goodness of fit"); break;
    case TTestKind::Symmetry: test = tr("symmetry"); break;
    case TTestKind::Trend: test = tr("trend"); break;
    case TTestKind::Strata: test = tr("strata"); break;
    }
    test_.value->setText(test);
    QString method;
    const bool mc = result.simulated;
    switch (result.kind) {
    case TTestKind::Symmetry:
        method = result.exact       ? tr("McNemar's exact test (binomial on the discordant pairs)")
                 : !two_by_two      ? tr("Bowker's test of symmetry")
                 : result.corrected ? tr("McNemar's chi-square with continuity correction")
                                    : tr("McNemar's chi-square");
        break;
    case TTestKind::Trend: method = tr("Cochran–Armitage test for trend in proportions"); break;
    case TTestKind::Strata:
        method = !two_by_two ? tr("generalized Cochran–Mantel–Haenszel statistic")
                 : result.corrected
                     ? tr("Cochran–Mantel–Haenszel chi-square with continuity correction")
                     : tr("Cochran–Mantel–Haenszel chi-square");
        break;
    case TTestKind::Independence:
    case TTestKind::GoodnessOfFit:
        if (fisher) {
            method = mc ? tr("Fisher's exact test, Monte Carlo p-value")
                     : result.alternative == TAlternative::Less ? tr("Fisher's exact test (less)")
                     : result.alternative == TAlternative::Greater
                         ? tr("Fisher's exact test (greater)")
                         : tr("Fisher's exact test (two-sided)");
        } else if (result.method == TTestMethod::LikelihoodRatio) {
            method =
                mc ? tr("likelihood ratio (G), Monte Carlo p-value") : tr("likelihood ratio (G)");
        } else {
            method = result.corrected ? tr("Pearson's chi-square with Yates' correction")
                     : mc             ? tr("Pearson's chi-square, Monte Carlo p-value")
                                      : tr("Pearson's chi-square");
        }
        break;
    }
    method_row_.value->setText(method);
    // The same condition under which UpdateOptions enables the selector: a direction makes sense
    // for the odds ratio of 2×2 tables, in Fisher's test and in that of strata.
    const bool alternative = two_by_two && (fisher || result.kind == TTestKind::Strata);
    alternative_row_.Show(alternative);
    if (alternative)
        alternative_row_.value->setText(result.alternative == TAlternative::Less ? tr("less")
                                        : result.alternative == TAlternative::Greater
                                            ? tr("greater")
                                            : tr("two-sided"));
    statistic_.Show(chi_square);
    df_.Show(chi_square);
    if (chi_square) {
        statistic_.value->setText(Number(result.statistic));
        df_.value->setText(Number(result.df));
    }
    const TProbabilityText p = FormatProbability(result.p, separator_);
    p_.value->setText(Text(p.value));
    log10_p_.Show(!p.log10.empty());
    log10_p_.value->setText(Text(p.log10));
    // These three rows belong to a simulation alone; the seed and the number of replicates are
    // shown as they came back with the result.
    for (TResultRow* row : {&monte_carlo_se_, &replicates_row_, &seed_row_}) row->Show(mc);
    if (mc) {
        monte_carlo_se_.value->setText(Number(result.monte_carlo_se, 6));
        replicates_row_.value->setText(QString::number(result.replicates));
        seed_row_.value->setText(QString::number(result.seed));
    }
    n_.value->setText(Number(result.n));
    strata_row_.Show(result.kind == TTestKind::Strata);
    strata_row_.value->setText(QString::number(result.strata));
    scores_row_.Show(result.kind == TTestKind::Trend);
    QStringList scores;
    for (long double score : result.scores) scores << Number(score);
    scores_row_.value->setText(scores.join(QStringLiteral(", ")));
    const bool independence = result.kind == TTestKind::Independence;
    cramers_v_.Show(independence);
    if (independence) cramers_v_.value->setText(Number(result.cramers_v));
    // The level times 100 need not be exact in binary; rounded to 10 digits, 0.95 still reads as
    // 95%.
    const QString level = Number(result.conf_level * 100, 10) + QLatin1Char('%');
    // Each estimate goes with the row of its value, the row of its interval and the interval's
    // name. The loop below treats all four alike, so another estimate needs just another entry.
    const std::array<std::tuple<const TEstimate*, TResultRow*, TResultRow*, QString>, 4> estimates =
        {{
            {&result.odds_ratio, &odds_ratio_, &odds_ratio_ci_,
             tr("Odds ratio (conditional MLE) %1 CI (exact)").arg(level)},
            {&result.common_odds_ratio, &common_odds_ratio_, &common_odds_ratio_ci_,
             tr("Common odds ratio (Mantel–Haenszel) %1 CI").arg(level)},
            {&result.sample_odds_ratio, &sample_odds_ratio_, &sample_odds_ratio_ci_,
             tr("Sample odds ratio %1 CI (Wald)").arg(level)},
            {&result.relative_risk, &relative_risk_, &relative_risk_ci_,
             tr("Relative risk %1 CI (Wald)").arg(level)},
        }};
    for (const auto& [estimate, value, interval, name] : estimates) {
        value->Show(estimate->Has());
        interval->Show(estimate->Has());
        if (!estimate->Has()) continue;
        value->value->setText(Bound(estimate->estimate));
        interval->name->setText(name);
        // The interval rows were made with an empty name, so the name for screen readers has to be
        // set here along with the visible one.
        interval->value->setAccessibleName(name);
        interval->value->setText(Interval(*estimate));
    }
    // Setting a text leaves the cursor at its end, and a text longer than its field would show its
    // tail. Position 0 brings the beginning into view.
    for (TResultRow* row : Rows()) row->value->setCursorPosition(0);
    QStringList warnings;
    // The core's notes are in English; the one on the 0.5 added is said in the window's
    // language instead.
    for (const std::string& note : result.notes)
        if (!(result.zero_cell_adjusted && note.find("0.5 added") != std::string::npos))
            warnings << Text(note) + QLatin1Char('.');
    if (result.zero_cell_adjusted)
        warnings << tr(
            "A count is 0: the sample odds ratio and the relative risk are of the table "
            "with 0.5 added to every cell.");
    // The warning is about a p taken from the chi-square distribution. A simulated or an exact p
    // does not rest on large expected counts, so it gets none.
    if (chi_square && !mc && !fisher && (independence || result.kind == TTestKind::GoodnessOfFit) &&
        result.small.Doubtful()) {
        QString text = tr("The chi-square approximation may be inaccurate: %1 of %2 expected "
                          "counts are below 5")
                           .arg(result.small.below5)
                           .arg(result.small.cells);
        if (result.small.below1 > 0) text += tr(", %1 below 1").arg(result.small.below1);
        text += QLatin1Char('.');
        // Fisher's test is proposed where the result says it can be made and the test is one of
        // independence; otherwise the simulation is the one way out named.
        text += QLatin1Char(' ') + (result.fisher_possible && independence
                                        ? tr("Fisher's exact test (Method) or a Monte Carlo "
                                             "p-value does not rely on it.")
                                        : tr("A Monte Carlo p-value does not rely on it."));
        warnings << text;
    }
    if (!warnings.isEmpty()) {
        warning_->setText(warnings.join(QLatin1Char(' ')));
        warning_->show();
    }
    to_distribution_->setEnabled(chi_square && result.df > 0);
    // The crosstab's expected counts and residuals are those of independence: for the other
    // designs, only the counts and their percentages.
    if (independence || result.kind == TTestKind::GoodnessOfFit) {
        cells_ = ComputeCellStatistics(table, result);
    } else {
        // A copy is changed, because result_ must keep its real kind for the conclusion and the
        // copied results. The copy takes the shape of the table shown and passes for a result of
        // independence without expected counts or residuals.
        TTestResult counts = result;
        counts.kind = TTestKind::Independence;
        counts.rows = table.rows;
        counts.columns = table.columns;
        counts.expected.clear();
        counts.residuals.clear();
        cells_ = ComputeCellStatistics(table, counts);
    }
    ShowCrosstab();
    ShowConclusion();
}

// The null hypothesis as ShowConclusion names it, which needs a result. For the trend and the
// strata it differs from the name in the Test row: there "trend" is tested, and what is rejected
// or not is "no trend".
QString TTablePage::Hypothesis() const {
    switch (result_->kind) {
    case TTestKind::Independence: return tr("independence");
    case TTestKind::GoodnessOfFit: return tr("goodness of fit");
    case TTestKind::Symmetry: return tr("symmetry");
    case TTestKind::Trend: return tr("no trend");
    case TTestKind::Strata: return tr("conditional independence");
    }
    return QString();
}

// The names of the crosstab's lines: unlike the check boxes' texts they carry no & for a shortcut,
// as they are also copied.
QString TTablePage::StatisticName(TCellStatistic statistic) const {
    switch (statistic) {
    case TCellStatistic::Observed: return tr("Count");
    case TCellStatistic::Expected: return tr("Expected");
    case TCellStatistic::RowPercent: return tr("Row %");
    case TCellStatistic::ColumnPercent: return tr("Column %");
    case TCellStatistic::TotalPercent: return tr("Total %");
    case TCellStatistic::Contribution: return tr("Contribution");
    case TCellStatistic::PearsonResidual: return tr("Pearson residual");
    case TCellStatistic::StandardizedResidual: return tr("Standardized residual");
    }
    return QString();
}

// Counts as they were typed (to 15 digits); expected counts to 2 decimals, percentages to 1,
// contributions and residuals to 3: enough to see which cells matter.
QString TTablePage::CellText(TCellStatistic statistic, long double value) const {
    // NaN stands for a cell without such a value, as in the totals of residuals, and leaves the
    // cell blank.
    if (std::isnan(value)) return QString();
    int decimals = 3;
    switch (statistic) {
    case TCellStatistic::Observed: return Number(value);
    case TCellStatistic::Expected: decimals = 2; break;
    case TCellStatistic::RowPercent:
    case TCellStatistic::ColumnPercent:
    case TCellStatistic::TotalPercent: decimals = 1; break;
    default: break;
    }
    // (a residual that rounds to 0 without its sign)
    return Text(FormatFixed(value, 15, decimals, separator_));
}

// The crosstab as lines of text, the first one the header and each later one led by its label.
// Both the window and the copied results are made from it, so they show the same choice of
// statistics. Without cells_ there are no lines.
QList<QStringList> TTablePage::CrosstabLines() const {
    QList<QStringList> lines;
    if (!cells_) return lines;
    const TCellStatistics& s = *cells_;
    // A goodness of fit's single row or column is its own total: no second one.
    const int rows = s.rows + (s.rows > 1 ? 1 : 0), columns = s.columns + (s.columns > 1 ? 1 : 0);
    // The grid's own label where it has one, otherwise the number counted from 1, as the view
    // shows it. The labels are read from the grid at the time of drawing; the result does not hold
    // them.
    auto label = [](const QTableWidgetItem* header, int i) {
        return header ? header->text() : QString::number(i + 1);
    };
    // For a 2×3 table the header has 5 texts: the empty corner, three columns and Total. A row of
    // totals follows after the 2 rows. A single row of counts gets a Total column but no second
    // row.
    QStringList header{QString()};
    for (int c = 0; c < columns; ++c)
        header << (c == s.columns ? tr("Total") : label(grid_->horizontalHeaderItem(c), c));
    lines << header;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < kCellStatistics; ++k) {
            const auto statistic = static_cast<TCellStatistic>(k);
            // A box can stay ticked from an earlier test although the present result has no such
            // statistic; Has leaves its line out. The count, k = 0, is not subject to the boxes.
            if (k > 0 && (!shown_[k]->isChecked() || !s.Has(statistic))) continue;
            bool any = false;  // residuals have no totals: no line of blanks for them
            for (int c = 0; c < columns; ++c) any = any || !std::isnan(s.At(statistic, r, c));
            if (!any) continue;
            // The row's label stands on the line of its counts, and the lines beneath carry the
            // statistic's name in its place.
            QStringList line{k > 0         ? StatisticName(statistic)
                             : r == s.rows ? tr("Total")
                                           : label(grid_->verticalHeaderItem(r), r)};
            for (int c = 0; c < columns; ++c) line << CellText(statistic, s.At(statistic, r, c));
            lines << line;
        }
    return lines;
}

// Draws the crosstab anew from cells_ and the ticked boxes. It runs no test, so it can follow each
// tick at once.
void TTablePage::ShowCrosstab() {
    // A statistic the result does not have gets its box disabled. Without cells_ the boxes stay as
    // they were.
    if (cells_)
        for (int k = 1; k < kCellStatistics; ++k)
            shown_[k]->setEnabled(cells_->Has(static_cast<TCellStatistic>(k)));
    const QList<QStringList> lines = CrosstabLines();
    crosstab_->clear();
    // The first line and the first text of each line become headers, which makes one row and one
    // column less than there are texts. With no lines at all, max keeps the row count from being
    // −1.
    crosstab_->setRowCount(std::max<int>(0, lines.size() - 1));
    crosstab_->setColumnCount(lines.isEmpty() ? 0 : lines[0].size() - 1);
    for (int r = 0; r < lines.size(); ++r)
        for (int c = 0; c < lines[r].size(); ++c) {
            // The table takes over each item it is given, as header or as cell. The text of the
            // corner has no place in it, so that one item must be deleted here or it would be
            // lost.
            auto* item = new QTableWidgetItem(lines[r][c]);
            if (r == 0 && c > 0) {
                crosstab_->setHorizontalHeaderItem(c - 1, item);
            } else if (r > 0 && c == 0) {
                crosstab_->setVerticalHeaderItem(r - 1, item);
            } else if (r > 0) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                crosstab_->setItem(r - 1, c - 1, item);
            } else {
                delete item;
            }
        }
    crosstab_->resizeColumnsToContents();
}

// Writes the critical value and the sentence for the present α. It is called for a new result as
// well as for each change of α, so it starts from empty fields and reads α afresh.
void TTablePage::ShowConclusion() {
    critical_.value->clear();
    conclusion_->clear();
    // A critical value only where p is the chi-square distribution's tail at the statistic.
    const bool tail = !result_ || HasCriticalValue(*result_);
    // While there is no result the row stays in view, empty; a result that has no critical value
    // hides it.
    critical_.Show(tail);
    if (!result_) return;
    TNumberField field(separator_);
    long double alpha = 0;
    TFieldProblem problem = field.TakeAll(alpha_->text().toStdString()).Read(&alpha);
    if (problem == TFieldProblem::None && !(alpha > 0 && alpha < 1))
        problem = TFieldProblem::NotAProbability;
    // A bad α costs the conclusion alone: its reason takes the sentence's place, and the results
    // above, which do not depend on α, stay.
    if (problem != TFieldProblem::None) {
        conclusion_->setText(FieldReason(problem, QStringLiteral("α"), separator_));
        return;
    }
    const TConclusion c = Conclude(*result_, alpha);
    if (c.has_critical) {
        critical_.value->setText(Number(c.critical));
        critical_.value->setCursorPosition(0);
    }
    // p to 4 digits, as R prints it; but a p below 1 is never written as 1.
    QString p = Text(FormatProbability(result_->p, separator_, 4).value);
    // A p of 0.99999 rounds to 1 at 4 digits. It is then written again with the default number of
    // digits, so that the sentence does not claim a certainty the test did not find.
    if (p == QStringLiteral("1") && result_->p.value < 1)
        p = Text(FormatProbability(result_->p, separator_).value);
    const QString a = Number(alpha);
    QString text = (c.reject ? tr("Reject the hypothesis of %1 at α = %2 (p = %3).")
                             : tr("Do not reject the hypothesis of %1 at α = %2 (p = %3)."))
                       .arg(Hypothesis(), a, p);
    // "p = 0.0864" never broken over two lines.
    conclusion_->setText(text.replace(QStringLiteral(" = "), QStringLiteral("\u00a0=\u00a0")));
}

}  // namespace chi2
