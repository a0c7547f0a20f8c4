// The distribution window's power page: a chi-square test's power from df, α, Cohen's effect
// size w and the sample size n, or the smallest n, or the w detectable, for a target power;
// with λ = n·w² and the critical value, following each edit. Below the results, the central
// and the noncentral density with α and the power shaded, and the power against n. A field that
// cannot be read is marked under it, a question that cannot be answered has its reason in the
// status line, and the last results stay, marked stale. The fields and the choice are
// remembered between runs (QSettings).
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "number_field.h"
#include "power.h"
#include "power_picture.h"
#include "power_plot.h"
#include "widget_helpers.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace chi2 {

class TPowerPage : public QWidget {
    Q_OBJECT

public:
    explicit TPowerPage(QWidget* parent = nullptr);

    // The inputs and results as "name<TAB>value" lines, in the locale's number format.
    QString ResultsText() const;
    void SaveSettings() const;

public slots:
    void CopyResults();
    void CopyPicture();
    void SavePicture();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using TField = TInputField;
    TField MakeField(const QString& label, const QString& text, const char* name);
    TPowerSolved Solved() const;
    void ShowFields();
    void Recompute();
    void ShowAnswer();
    void SetStale(bool stale, const QString& why);
    void Say(const QString& note);
    TPowerPlotPicture PictureOf() const;
    QString Number(long double value, int digits = 15) const;
    QString RefusalText(const EPowerProblem& problem) const;
    QSize ExportSize() const;

    char separator_;
    QComboBox* solve_ = nullptr;
    QFormLayout* form_ = nullptr;
    TField df_, alpha_, w_, n_, power_;
    TResultRow power_row_, n_row_, n_exact_row_, w_row_, lambda_row_, critical_row_;
    QLabel* status_ = nullptr;
    TPowerPlot* plot_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* copy_picture_ = nullptr;
    QPushButton* save_ = nullptr;
    std::shared_ptr<const TPowerPicture> shown_;
    QString shown_inputs_;  // the inputs of the results shown, as copied
    bool stale_ = false;
};

}  // namespace chi2
