// The distribution window's "Test" page: a table of counts typed, pasted or opened from a CSV
// file, and the chi-square test on it (independence, or goodness of fit for one row or column;
// Pearson's statistic, the likelihood ratio or Fisher's exact test), recomputed as the table or
// an option changes. Tests on the tables a person types are quick (docs/performance.md), so they
// run here on the window's thread.
#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cell_statistics.h"
#include "count_table.h"
#include "contingency.h"
#include "widget_helpers.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace chi2 {

class TTablePage : public QWidget {
    Q_OBJECT

public:
    explicit TTablePage(QWidget* parent = nullptr);

    // The crosstab as tab-separated lines (its labels, counts, totals and the statistics
    // chosen), a blank line, then the results and the conclusion as "name<TAB>value" lines, in
    // the locale's number format; empty without results.
    QString ResultsText() const;

    // Replaces the table with one read from text (a CSV file's); false, saying why beneath the
    // grid, where it does not read.
    void LoadTable(std::string_view text, const QString& source);  // says "Opened" and its notes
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
    void Recompute();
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
    void ShowProblem(const ETableError& error);
    void ClearResults(const QString& why);
    // file: the place is a file's line, not the grid's row.
    QString ProblemText(const ETableError& error, bool file = false) const;
    QString Number(long double value, int digits = 15) const;
    TTestMethod Method() const;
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
    QLineEdit* alpha_ = nullptr;
    TResultRow critical_;
    QLabel* conclusion_ = nullptr;
    // What each cell of the crosstab shows besides its count; none for Observed.
    std::array<QCheckBox*, kCellStatistics> shown_{};
    TResultRow test_, method_row_, statistic_, df_, p_, log10_p_, n_, cramers_v_;
    std::array<TResultRow*, 8> Rows() {
        return {&test_, &method_row_, &statistic_, &df_, &p_, &log10_p_, &n_, &cramers_v_};
    }
    std::array<const TResultRow*, 8> Rows() const {
        return {&test_, &method_row_, &statistic_, &df_, &p_, &log10_p_, &n_, &cramers_v_};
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
