// The distribution window's "Test" page: a table of counts typed, pasted or opened from a CSV
// file, and a test on it, recomputed as the table or an option changes:
//
//   Pearson's chi-square, the likelihood ratio   independence, or goodness of fit of one row or
//                                                column (Yates' correction for a 2×2 table)
//   Fisher's exact test                          any table of whole counts; for a 2×2 table one-
//                                                or two-sided, with the conditional MLE of the
//                                                odds ratio and its exact interval
//   McNemar's test (paired)                      a square table (Bowker's test beyond 2×2), with
//                                                the continuity correction, or exact (2×2)
//   the trend test                               a 2×k table, its scores typed (1…k by default)
//   Cochran–Mantel–Haenszel                      strata: the grid holds one table at a time, a
//                                                selector goes through them; a CSV file of
//                                                tables separated by blank lines opens as strata
//
// Every 2×2 table also has its sample odds ratio and relative risk with Wald intervals, strata
// of 2×2 their common odds ratio. Pearson's, G and Fisher's p may be had by Monte Carlo (B
// tables and a seed). The tests a person types are quick (docs/performance.md) and run here on
// the window's thread; a Monte Carlo p-value or Fisher's test of a larger table runs on a
// thread of its own (table_worker.h), with a progress bar and Cancel, while the grid stays
// editable: an edit cancels it and starts the new table's, and only the newest run's result
// is ever shown.
#pragma once

#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cell_statistics.h"
#include "count_table.h"
#include "contingency.h"
#include "table_worker.h"
#include "widget_helpers.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace chi2 {

class TTablePage : public QWidget {
    Q_OBJECT

public:
    // The methods offered, in the order of the method box.
    enum class TChoice { Pearson, LikelihoodRatio, Fisher, McNemar, McNemarExact, Trend, Strata };

    explicit TTablePage(QWidget* parent = nullptr);
    ~TTablePage() override;

    // The crosstab as tab-separated lines (its labels, counts, totals and the statistics
    // chosen), a blank line, then the results and the conclusion as "name<TAB>value" lines, in
    // the locale's number format; empty without results.
    QString ResultsText() const;

    // Replaces the table with one read from text (a CSV file's), saying "Opened" and its notes
    // beneath the grid, or why it does not read. Tables separated by blank lines become the
    // strata of the Cochran–Mantel–Haenszel test.
    void LoadTable(std::string_view text, const QString& source);
    QString ReadingNotes(const TCountTable& table) const;

signals:
    // The statistic and its df, for the distribution page to show where the statistic falls.
    void ShowInDistribution(long double df, long double statistic);

public slots:
    void CopyResults();
    void Paste();
    void OpenCsv();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One stratum as the grid holds it: the cells' texts row by row, and its labels.
    struct TStratum {
        std::vector<QStringList> cells;
        QStringList row_labels, column_labels;
    };
    // What a test needs from the page's fields; a field's problem as the status says it.
    struct TInput {
        TTestOptions options;
        std::vector<TCountTable> strata;  // the one table, or every stratum
        TCountTable shown;                // the grid's, for the crosstab
    };

    void Recompute();
    std::optional<TInput> ReadInput();
    // Whether the test may take long: then it runs on the worker's thread.
    static bool Long(const TInput& input);
    void StartRun(TInput input);
    void StopRun();  // cancels the running test, if any, and hides its progress
    void RunDone(std::uint64_t id, const TTableOutcome& outcome);
    void ShowProgress();
    void CancelRun();
    TChoice Choice() const;
    void SaveStratum();             // the grid into strata_[stratum_]
    void ShowStratum(int stratum);  // strata_[stratum] into the grid
    void AddStratum();
    void RemoveStratum();
    void UpdateStrata();  // the selector's text and buttons
    static TStratum StratumOf(const TCountTable& table, char separator);
    void SetShape(int rows, int columns);
    void AddRow();
    void RemoveRow();
    void AddColumn();
    void RemoveColumn();
    void Clear();
    // Changes the grid without a recomputation for each cell, then recomputes once; the note
    // beneath goes, as after an edit of a cell.
    void Refill(const std::function<void()>& change);
    void PlaceTable(const TCountTable& table, int row, int column);
    // The bytes of a regular file of at most the window's limit; nothing, saying why, otherwise.
    std::optional<QByteArray> ReadTableFile(const QString& path, const QString& name);
    bool Fits(long long rows, long long columns);  // within the grid's limit; if not, says so
    void ShowResult(const TCountTable& table, const TTestResult& result);
    QString Bound(long double value) const;             // 15 digits, or "inf"
    QString Interval(const TEstimate& estimate) const;  // "0.21 to 33.4"
    QString Hypothesis() const;                         // what the conclusion rejects or does not
    // prefix: where the problem is ("Stratum 2: "); mark: the grid shows the table at fault.
    void ShowProblem(const ETableError& error, const QString& prefix = QString(), bool mark = true);
    void ClearResults(const QString& why);
    // file: the place is a file's line, not the grid's row.
    QString ProblemText(const ETableError& error, bool file = false) const;
    QString Number(long double value, int digits = 15) const;
    // The crosstab's lines, its header first: the cells' texts as the crosstab shows them.
    QList<QStringList> CrosstabLines() const;
    QString CellText(TCellStatistic statistic, long double value) const;
    QString StatisticName(TCellStatistic statistic) const;
    void ShowCrosstab();
    void ShowConclusion();
    void RememberChoices() const;
    bool GridEmpty() const;
    void UpdateOptions();
    void Note(const QString& note);  // beneath the grid: what became of a file, a paste, a copy

    char separator_;
    QTableWidget* grid_ = nullptr;
    QComboBox* method_ = nullptr;
    QCheckBox* correction_ = nullptr;
    QLabel* expected_label_ = nullptr;
    QLineEdit* expected_ = nullptr;
    QLabel* scores_label_ = nullptr;
    QLineEdit* scores_ = nullptr;
    QLabel* alternative_label_ = nullptr;
    QComboBox* alternative_ = nullptr;
    QLabel* conf_level_label_ = nullptr;
    QLineEdit* conf_level_ = nullptr;
    QCheckBox* simulate_ = nullptr;
    QLabel* replicates_label_ = nullptr;
    QLineEdit* replicates_ = nullptr;
    QLabel* seed_label_ = nullptr;
    QLineEdit* seed_ = nullptr;
    // The strata: the selector beneath the grid, shown for the Cochran–Mantel–Haenszel test.
    QWidget* strata_bar_ = nullptr;
    QLabel* stratum_label_ = nullptr;
    QPushButton* previous_stratum_ = nullptr;
    QPushButton* next_stratum_ = nullptr;
    QPushButton* remove_stratum_ = nullptr;
    std::vector<TStratum> strata_;  // the grid's stratum too, as of its last SaveStratum
    int stratum_ = 0;
    // A run on the worker's thread: its id (0: none), its control, its table.
    std::unique_ptr<TTableWorker> worker_;
    std::uint64_t run_id_ = 0;
    std::shared_ptr<TWorkControl> run_control_;
    TCountTable run_table_;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* progress_timer_ = nullptr;
    QLineEdit* alpha_ = nullptr;
    TResultRow critical_;
    QLabel* conclusion_ = nullptr;
    // What each cell of the crosstab shows besides its count; none for Observed.
    std::array<QCheckBox*, kCellStatistics> shown_{};
    // The results, in the command line's order (cli/table_report.h); the rows with no value
    // for a test hidden.
    TResultRow test_, method_row_, alternative_row_, statistic_, df_, p_, log10_p_, monte_carlo_se_,
        replicates_row_, seed_row_, n_, strata_row_, scores_row_, cramers_v_, odds_ratio_,
        odds_ratio_ci_, common_odds_ratio_, common_odds_ratio_ci_, sample_odds_ratio_,
        sample_odds_ratio_ci_, relative_risk_, relative_risk_ci_;
    static constexpr std::size_t kRows = 22;
    std::array<TResultRow*, kRows> Rows() {
        return {&test_,
                &method_row_,
                &alternative_row_,
                &statistic_,
                &df_,
                &p_,
                &log10_p_,
                &monte_carlo_se_,
                &replicates_row_,
                &seed_row_,
                &n_,
                &strata_row_,
                &scores_row_,
                &cramers_v_,
                &odds_ratio_,
                &odds_ratio_ci_,
                &common_odds_ratio_,
                &common_odds_ratio_ci_,
                &sample_odds_ratio_,
                &sample_odds_ratio_ci_,
                &relative_risk_,
                &relative_risk_ci_};
    }
    std::array<const TResultRow*, kRows> Rows() const {
        std::array<const TResultRow*, kRows> rows;
        const auto own = const_cast<TTablePage*>(this)->Rows();  // the one list, read only
        std::copy(own.begin(), own.end(), rows.begin());
        return rows;
    }
    // The rows shown at first and while there is no result.
    bool ShownEmpty(const TResultRow* row) const {
        return row == &test_ || row == &method_row_ || row == &statistic_ || row == &df_ ||
               row == &p_ || row == &n_ || row == &cramers_v_;
    }
    QLabel* warning_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* note_ = nullptr;
    QTableWidget* crosstab_ = nullptr;
    QPushButton* to_distribution_ = nullptr;
    std::optional<TTestResult> result_;
    std::optional<TCellStatistics> cells_;  // the crosstab's, with the result
};

}  // namespace chi2
