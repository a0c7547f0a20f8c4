// The distribution window's first page: df and a question (a tail, the two-sided p-value, an
// interval or its outside, or the x for a probability or significance level α), with every
// result to the digits chosen (15 unless changed) and the density drawn beside them, or its log10
// in the log view, all following each edit. Computations run on a worker thread; an input that
// cannot be computed is marked at its field, and the last results stay, marked stale.
//
// The results column has a fixed width, whatever the question and its numbers, so that the
// picture never moves: a number too long for its field is drawn shortened (TResultField). The
// question, the fields' texts, the digits and the view are remembered between runs (QSettings).
// A noncentrality λ other than 0 makes every result and the curve the noncentral distribution's.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "density_plot.h"
#include "distribution.h"
#include "explorer_worker.h"
#include "widget_helpers.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace chi2 {

// What the window opens with: what was remembered from the last run, unless given here; an
// empty text with nothing remembered is the default (df 1, x 3.84, α 0.05, written with the
// locale's separator).
struct TExplorerStart {
    std::optional<TDistributionQuestion> question;
    QString df, x, alpha;
};

class TDistributionPage : public QWidget {
    Q_OBJECT

public:
    // Opens with the focus in df.
    explicit TDistributionPage(const TExplorerStart& start, QWidget* parent = nullptr);
    ~TDistributionPage() override;

    // The results as "name<TAB>value" lines, inputs first, in the locale's number format.
    QString ResultsText() const;

    // Whether the shown results are those of the current input (for tests and the benchmark).
    bool UpToDate() const { return requested_ == shown_ && !stale_; }

    // The question, the fields, the digits and the view, for the next run.
    void SaveSettings() const;

signals:
    // New results and picture are shown.
    void ResultsShown();

public slots:
    void CopyResults();
    void CopyPicture();
    void SavePicture();
    // The upper tail at the statistic, in the fields: where a test's statistic falls.
    void ShowStatistic(long double df, long double statistic);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using TField = TInputField;
    // A result, and beside it a probability's log10.
    struct TRow {
        TResultRow result, log10;
    };

    TDistributionQuestion Question() const;
    void SelectQuestion(TDistributionQuestion question);
    TField MakeField(const QString& label, const QString& text);
    void ShowFieldsOf(TDistributionQuestion question);
    void MarkField(TField& field, TFieldProblem problem, const QString& name = QString());
    QString NameOf(TResultName name) const;
    QString Number(long double value, int digits = 15) const;
    QString CriticalNumber(const TResultLine& line, int digits = 15) const;
    QString Probability(const TProbability& p, int digits) const;
    QString OnPicture(const TProbability& p, int digits,
                      const std::optional<TProbability>& rest = std::nullopt) const;
    // The probability's log10 where it is needed beside it: the probability prints as 0 or 1
    // without being so, or lies below 10^-300; else empty.
    QString Log10Beside(const TProbability& p, const QString& shown,
                        const std::optional<TProbability>& rest) const;
    int Digits() const;
    void ShowRows();
    void ShowPicture();
    QString TitleOf(const TDistributionResults& results) const;
    void Recompute();
    void Show(std::uint64_t id, std::shared_ptr<const TDistributionResults> results,
              const std::string& error);
    QString InvalidText() const;
    void SetStale(bool stale, const QString& why);
    void Say(const QString& note);
    void OnMarkerMoved(int marker, long double value);
    TPlotPicture PictureOf(std::shared_ptr<const TDistributionResults> results) const;
    QSize ExportSize() const;

    char separator_;
    QComboBox* question_ = nullptr;
    QFormLayout* form_ = nullptr;
    QSpinBox* digits_ = nullptr;
    QCheckBox* log_view_ = nullptr;
    QLabel* note_ = nullptr;  // what a question's answer means, where it needs saying
    TField df_, x_, a_, b_, alpha_, ncp_;
    std::vector<TRow> rows_;
    QLabel* status_ = nullptr;
    TDensityPlot* plot_ = nullptr;
    QLabel* caption_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* copy_picture_ = nullptr;
    QPushButton* save_ = nullptr;
    std::shared_ptr<const TDistributionResults> results_;
    // The field texts sent with the newest request, and those of the results shown, so that a
    // copy pairs the results with the inputs they came from.
    TDistributionTexts requested_texts_, shown_texts_;
    std::uint64_t requested_ = 0, shown_ = 0;
    bool stale_ = false;
    bool input_valid_ = true;
    std::unique_ptr<TExplorerWorker> worker_;  // last: goes first, before what it reports to
};

}  // namespace chi2
