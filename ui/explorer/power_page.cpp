/*
 * Solves a chi-square test for its power, sample size or effect size and shows the answer as rows
 * of text and a plot. An edit, or another choice of what to solve for, runs Recompute, which reads
 * the fields in use, solves, and keeps the outcome in shown_ with its inputs in shown_inputs_.
 * SetStale then refreshes the rows' colours and the plot from shown_, after a failure too, so the
 * last good answer stays in view. Copying and saving also work from this kept answer, not from the
 * fields as they stand.
 */
#include "power_page.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QVBoxLayout>

#include "field_reasons.h"
#include "picture_files.h"
#include "number_reading.h"
#include "number_writing.h"

namespace chi2 {

namespace {

// Holds the number of the TPowerSolved value, so renumbering that enum would change what a
// remembered choice means.
const char kSolveKey[] = "power/solve";
QString FieldKey(const char* field) { return QStringLiteral("power/") + field; }

// A number field: its value, or what is wrong with it; df also checked for its range.
TFieldProblem ReadField(const QString& text, char separator, long double& value, bool df) {
    TNumberField field(separator);
    const TFieldProblem problem = field.TakeAll(text.toStdString()).Read(&value);
    // The range is checked only once the text has been read, so an empty or garbled df keeps its
    // own reason instead of getting one about its range.
    if (problem != TFieldProblem::None || !df) return problem;
    return CheckDf(field, value);
}

}  // namespace

// The separator is set before the body runs, since Number needs it for the default texts. Signals
// are connected only after the widgets are built, because Recompute uses the status line, the rows
// and the plot.
TPowerPage::TPowerPage(QWidget* parent) : QWidget(parent), separator_(LocaleDecimalSeparator()) {
    const QSettings settings;
    auto* solve_label = new QLabel(tr("S&olve for"), this);
    solve_ = new QComboBox(this);
    solve_->setObjectName(QStringLiteral("solve"));
    solve_->addItem(tr("Power"), static_cast<int>(TPowerSolved::Power));
    solve_->addItem(tr("Sample size n"), static_cast<int>(TPowerSolved::N));
    solve_->addItem(tr("Effect size w"), static_cast<int>(TPowerSolved::W));
    solve_label->setBuddy(solve_);
    // findData gives -1 for a number that no entry has; the first entry is taken then, as an index
    // of -1 would leave nothing selected for Solved to read.
    const int remembered = solve_->findData(settings.value(kSolveKey, 0).toInt());
    solve_->setCurrentIndex(remembered >= 0 ? remembered : 0);

    form_ = new QFormLayout;
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form_->addRow(solve_label, solve_);
    df_ = MakeField(tr("&df"), Number(1), "df");
    // No key: α cannot be typed.
    alpha_ = MakeField(QStringLiteral("α"), Number(0.05L), "alpha");
    w_ = MakeField(tr("&Effect size w"), Number(0.3L), "w");
    n_ = MakeField(tr("Sample size &n"), Number(100), "n");
    power_ = MakeField(tr("Tar&get power"), Number(0.8L), "power");
    w_.edit->setToolTip(tr("Cohen's w: 0.1 small, 0.3 medium, 0.5 large"));

    auto* results_box = new QGroupBox(tr("Results"), this);
    auto* grid = new QGridLayout(results_box);
    int row = 0;
    for (TResultRow* result :
         {&power_row_, &n_row_, &n_exact_row_, &w_row_, &lambda_row_, &critical_row_}) {
        // The names stand in the order of the rows in the loop's list, and row indexes both the
        // name and the grid line, so a new row needs its place in both lists. QT_TR_NOOP only
        // marks the texts for translation; tr looks them up below.
        static const char* const kNames[] = {QT_TR_NOOP("Power"),    QT_TR_NOOP("n"),
                                             QT_TR_NOOP("Exact n"),  QT_TR_NOOP("w"),
                                             QT_TR_NOOP("λ = n·w²"), QT_TR_NOOP("Critical value")};
        *result = MakeResultRow(tr(kNames[row]), results_box);
        result->value->setAccessibleName(result->name->text());
        result->value->installEventFilter(this);
        grid->addWidget(result->name, row, 0);
        grid->addWidget(result->value, row, 1);
        ++row;
    }
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    status_->hide();
    QPalette palette = status_->palette();
    palette.setColor(QPalette::WindowText, QColor(0xb0, 0x1c, 0x1c));
    status_->setPalette(palette);

    plot_ = new TPowerPlot(this);
    plot_->setObjectName(QStringLiteral("power_plot"));
    plot_->setAccessibleName(tr("Power plot"));
    copy_ = new QPushButton(tr("&Copy results"), this);
    copy_picture_ = new QPushButton(tr("Copy p&icture"), this);
    save_ = new QPushButton(tr("&Save picture…"), this);

    auto* left = new QVBoxLayout;
    left->addLayout(form_);
    left->addWidget(results_box);
    left->addWidget(status_);
    left->addStretch(1);
    auto* left_panel = new QWidget(this);
    left_panel->setLayout(left);
    // Measured before ShowFields hides any row, so the panel is wide enough for each choice and
    // does not jump when the choice changes. A hint of 300 gives 340, one of 410 stays 410.
    left_panel->setFixedWidth(std::max(left_panel->sizeHint().width(), 340));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copy_);
    buttons->addWidget(copy_picture_);
    buttons->addWidget(save_);
    auto* right = new QVBoxLayout;
    right->addWidget(plot_, 1);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addWidget(left_panel, 0);
    top->addLayout(right, 1);

    connect(copy_, &QPushButton::clicked, this, &TPowerPage::CopyResults);
    connect(copy_picture_, &QPushButton::clicked, this, &TPowerPage::CopyPicture);
    connect(save_, &QPushButton::clicked, this, &TPowerPage::SavePicture);
    connect(solve_, &QComboBox::currentIndexChanged, this, [this] {
        ShowFields();
        Recompute();
    });
    // Connected after MakeField has put in the remembered texts, as textChanged also fires when a
    // text is set by code.
    for (TField* field : {&df_, &alpha_, &w_, &n_, &power_})
        connect(field->edit, &QLineEdit::textChanged, this, &TPowerPage::Recompute);
    // The remembered choice and texts were set before the connections, so neither step has run yet
    // and both are called by hand.
    ShowFields();
    Recompute();
}

// A remembered text wins over the default, even an empty one: only a missing key gives an invalid
// QVariant. The name serves as object name and as settings key ("df" is kept under "power/df"), so
// it must match the one SaveSettings writes.
TPowerPage::TField TPowerPage::MakeField(const QString& label, const QString& text,
                                         const char* name) {
    const QVariant kept = QSettings().value(FieldKey(name));
    TField field = MakeInputField(label, kept.isValid() ? kept.toString() : text, form_, this);
    field.edit->setObjectName(QString::fromLatin1(name));
    field.edit->installEventFilter(this);
    return field;
}

// Reads the entry's data, not its index, so the entries can be reordered without changing what is
// solved.
TPowerSolved TPowerPage::Solved() const {
    return static_cast<TPowerSolved>(solve_->currentData().toInt());
}

// Hides the input that is the unknown of the question; its text stays in the edit and is there
// again when the choice goes back. The form finds a row by the widget it holds, which is the
// edit's parent and not the edit itself.
void TPowerPage::ShowFields() {
    const TPowerSolved solved = Solved();
    form_->setRowVisible(w_.edit->parentWidget(), solved != TPowerSolved::W);
    form_->setRowVisible(n_.edit->parentWidget(), solved != TPowerSolved::N);
    form_->setRowVisible(power_.edit->parentWidget(), solved != TPowerSolved::Power);
    n_exact_row_.Show(solved == TPowerSolved::N);
}

QString TPowerPage::Number(long double value, int digits) const {
    return Text(FormatNumber(value, separator_, digits));
}

// Chooses the text by the problem's kind and takes the numbers from the exception. Where a text
// has two, Value() is the power asked for or the n·w² reached, and Number() the limit it goes
// against.
QString TPowerPage::RefusalText(const EPowerProblem& problem) const {
    switch (problem.Kind()) {
    case TPowerRefusal::DfOutOfRange:
        return tr("df must be greater than 0 and at most %1").arg(Number(problem.Number()));
    case TPowerRefusal::AlphaOutOfRange: return tr("α must be greater than 0 and less than 1");
    case TPowerRefusal::GiveTwo: return tr("Give two of w, n and the power");
    case TPowerRefusal::NotPositive:
        return tr("%1 must be greater than 0").arg(Text(problem.Name()));
    case TPowerRefusal::PowerOutOfRange:
        return tr("The power must be greater than 0 and less than 1");
    case TPowerRefusal::PowerNotAboveAlpha:
        return tr("The power must be greater than α, the power of no effect");
    case TPowerRefusal::LambdaTooLarge:
        return tr("n·w² must be at most %1").arg(Number(problem.Number()));
    case TPowerRefusal::PowerBeyondRange:
        return tr("The power %1 needs n·w² above %2")
            .arg(Number(problem.Value()), Number(problem.Number()));
    case TPowerRefusal::SampleTooLarge: return tr("The sample size needed is beyond 2^63");
    case TPowerRefusal::WholeNTooLarge:
        return tr("n·w² at the smallest whole n, %1, is beyond %2")
            .arg(Number(problem.Value()), Number(problem.Number()));
    // Leaves the switch for the exception's own message, which is not translated here.
    case TPowerRefusal::Effect: break;
    }
    return Text(problem.what());
}

// Checks in two stages: first each field by itself, then the question as a whole in SolvePower,
// which throws when it has no answer. The failing exits leave shown_ and shown_inputs_ alone, so
// these two keep belonging together.
void TPowerPage::Recompute() {
    const TPowerSolved solved = Solved();
    TPowerQuestion question;
    long double w = 0, n = 0, power = 0;
    // Writes the reason under the field, or clears it for None, and tells whether the field is
    // fine. The label gives the name without its shortcut sign: "Sample size &n" becomes "Sample
    // size n".
    auto mark = [this](TField& field, TFieldProblem problem) {
        const QString reason =
            FieldReason(problem, QString(field.label->text()).remove('&'), separator_);
        field.ShowReason(reason);
        field.edit->setAccessibleDescription(reason);
        return problem == TFieldProblem::None;
    };
    bool ok = mark(df_, ReadField(df_.edit->text(), separator_, question.df, true));
    // mark stands left of && so that it runs even after an earlier failure; the other way round,
    // only the first bad field would be marked.
    ok = mark(alpha_, ReadField(alpha_.edit->text(), separator_, question.alpha, false)) && ok;
    // The unknown goes to the solver as an empty optional, and a reason left on its field is
    // cleared, so bad text in a hidden field does not block the answer. Solving for n with w 0.3
    // and power 0.8 passes those two and no n. A field that fails still returns a value, but ok is
    // then false and the question is dropped.
    auto optional = [&](TField& field, bool read, long double& value) {
        if (!read) {
            mark(field, TFieldProblem::None);
            return std::optional<long double>();
        }
        ok = mark(field, ReadField(field.edit->text(), separator_, value, false)) && ok;
        return std::optional<long double>(value);
    };
    question.w = optional(w_, solved != TPowerSolved::W, w);
    question.n = optional(n_, solved != TPowerSolved::N, n);
    question.power = optional(power_, solved != TPowerSolved::Power, power);
    if (!ok) {
        SetStale(true, tr("An input is not valid: the results shown are for the last valid one."));
        return;
    }
    try {
        const TPowerAnswer answer = SolvePower(question);
        // shown_ changes only when both computations have succeeded; a throw from either leaves
        // the old answer. The data is const and shared, so a picture that still holds the former
        // answer is not altered by this one.
        shown_ = std::make_shared<const TPowerPicture>(ComputePowerPicture(answer));
    } catch (const EPowerProblem& problem) {
        // Inputs out of range, or a power no n reaches: the reason, and the last results kept.
        SetStale(true, RefusalText(problem));
        return;
    } catch (const Exception& problem) {
        SetStale(true, Text(problem.what()));
        return;
    }
    // Taken down now, as typed, so that a later edit cannot pair new inputs with old results. The
    // unknown is left out because it appears among the results. With df 1, α 0.05, w 0.3 and n
    // 100, solving for the power gives four lines.
    QString inputs;
    auto input = [&inputs](const QString& name, const QLineEdit* edit) {
        inputs += name + QLatin1Char('\t') + edit->text().trimmed() + QLatin1Char('\n');
    };
    input(QStringLiteral("df"), df_.edit);
    input(QStringLiteral("α"), alpha_.edit);
    if (solved != TPowerSolved::W) input(QStringLiteral("w"), w_.edit);
    if (solved != TPowerSolved::N) input(QStringLiteral("n"), n_.edit);
    if (solved != TPowerSolved::Power) input(tr("Target power"), power_.edit);
    shown_inputs_ = inputs;
    ShowAnswer();
    // The empty reason also hides the status line, and with it an older note such as the one after
    // copying.
    SetStale(false, QString());
}

// Fills the exact n as well while its row is hidden; ResultsText leaves it out by the row's
// visibility.
void TPowerPage::ShowAnswer() {
    if (!shown_) return;
    const TPowerAnswer& a = shown_->answer;
    power_row_.value->setText(Number(a.power));
    n_row_.value->setText(Number(a.n));
    n_exact_row_.value->setText(Number(a.n_exact));
    w_row_.value->setText(Number(a.w));
    lambda_row_.value->setText(Number(a.lambda));
    critical_row_.value->setText(Number(a.critical_value));
    // Setting a text puts the cursor at its end, so a number too long for the field would show its
    // last digits; moving it back shows the leading ones.
    for (const TResultRow* row :
         {&power_row_, &n_row_, &n_exact_row_, &w_row_, &lambda_row_, &critical_row_})
        row->value->setCursorPosition(0);
}

// stale_ must be set before PictureOf is called below, which copies it into the picture. Changing
// shown_ without a call to this leaves the plot on the old data.
void TPowerPage::SetStale(bool stale, const QString& why) {
    stale_ = stale;
    status_->setText(why);
    status_->setVisible(!why.isEmpty());
    for (const TResultRow* row :
         {&power_row_, &n_row_, &n_exact_row_, &w_row_, &lambda_row_, &critical_row_}) {
        // Starts from the application's palette, not the row's own, so that the grey of an earlier
        // stale state is gone once the results are current again.
        QPalette palette = QApplication::palette(row->value);
        if (stale)
            palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
        row->value->setPalette(palette);
    }
    plot_->SetPicture(PictureOf());
    plot_->setAccessibleDescription(plot_->Picture().title);
}

TPowerPlotPicture TPowerPage::PictureOf() const {
    TPowerPlotPicture picture;
    picture.data = shown_;
    picture.stale = stale_;
    picture.separator = separator_;
    picture.n_title = QStringLiteral("n");
    picture.power_title = tr("Power");
    // Before the first answer there is no data to label, but the axis titles and the separator are
    // already set, which the empty axes need.
    if (!shown_) return picture;
    const TPowerAnswer& a = shown_->answer;
    // Labels get 6 digits, against 15 by default in the result rows, to fit into the plot.
    auto at = [this](long double v) { return Number(v, 6); };
    picture.central_label = tr("Central, df = %1").arg(at(a.df));
    picture.noncentral_label = tr("Noncentral, λ = %1").arg(at(a.lambda));
    picture.alpha_label = tr("α = %1").arg(at(a.alpha));
    picture.power_label = tr("Power = %1").arg(at(a.power));
    picture.critical_label = tr("critical value %1").arg(at(a.critical_value));
    picture.chosen_label = QStringLiteral("n = ") + at(a.n);
    if (shown_->n80 > 0) picture.n80_label = tr("80 %: n = %1").arg(at(shown_->n80));
    if (shown_->n90 > 0) picture.n90_label = tr("90 %: n = %1").arg(at(shown_->n90));
    picture.title = tr("Power %1, n = %2, w = %3, df = %4, α = %5")
                        .arg(at(a.power), at(a.n), at(a.w), at(a.df), at(a.alpha));
    return picture;
}

QString TPowerPage::ResultsText() const {
    if (!shown_) return {};
    QString text = shown_inputs_;
    for (const TResultRow* row :
         {&power_row_, &n_row_, &n_exact_row_, &w_row_, &lambda_row_, &critical_row_}) {
        // isHidden tells whether the row itself was hidden; isVisible would also be false while
        // the whole page is not on show, and the text would lose its results.
        if (row->value->isHidden()) continue;
        text += row->name->text() + QLatin1Char('\t') + row->value->text() + QLatin1Char('\n');
    }
    return text;
}

// Saves the texts as typed, hidden or invalid ones included, so the page comes back as it was
// left. The page does not call this itself; its owner has to.
void TPowerPage::SaveSettings() const {
    QSettings settings;
    settings.setValue(kSolveKey, static_cast<int>(Solved()));
    settings.setValue(FieldKey("df"), df_.edit->text());
    settings.setValue(FieldKey("alpha"), alpha_.edit->text());
    settings.setValue(FieldKey("w"), w_.edit->text());
    settings.setValue(FieldKey("n"), n_.edit->text());
    settings.setValue(FieldKey("power"), power_.edit->text());
}

// While the results are stale the status line holds the reason, which a passing note must not
// overwrite.
void TPowerPage::Say(const QString& note) {
    if (stale_) return;
    status_->setText(note);
    status_->setVisible(true);
}

void TPowerPage::CopyResults() {
    QApplication::clipboard()->setText(ResultsText());
    Say(tr("Results copied."));
}

// Each side is raised separately to its minimum: a plot of 500 by 700 is exported as 640 by 700.
QSize TPowerPage::ExportSize() const { return plot_->size().expandedTo(QSize(640, 560)); }

void TPowerPage::CopyPicture() {
    QApplication::clipboard()->setImage(
        RenderPowerPlot(plot_->Picture(), ExportSize(), devicePixelRatioF(), plot_->font()));
    Say(tr("Picture copied."));
}

void TPowerPage::SavePicture() {
    const TPicturePath target =
        AskPicturePath(this, tr("Save picture"), QStringLiteral("chi-square-power.png"),
                       tr("PNG image (*.png)"), {QStringLiteral("png")});
    // A refusal skips the writing and goes straight to the message at the end. An empty path
    // without a refusal means that the user backed out, which needs no message.
    QString reason = target.refusal;
    if (reason.isEmpty()) {
        if (target.path.isEmpty()) return;
        // At twice the size, for sharp print.
        const bool saved = WritePictureFile(target.path, &reason, [&](QSaveFile& file) {
            // The size stays in device-independent pixels and the ratio doubles it: 640 by 560
            // gives an image of 1280 by 1120. The result of save tells WritePictureFile whether to
            // go on to the commit.
            return RenderPowerPlot(plot_->Picture(), ExportSize(), 2, plot_->font())
                .save(&file, "PNG");
        });
        if (saved) {
            Say(tr("Saved %1.").arg(QFileInfo(target.path).fileName()));
            return;
        }
    }
    // Set directly and not through Say, which would swallow the failure while the results are
    // stale.
    status_->setText(tr("Could not save %1: %2").arg(target.path, reason));
    status_->setVisible(true);
}

// Sees the events of the inputs and result rows before they do. Returning true keeps an event from
// the watched widget.
bool TPowerPage::eventFilter(QObject* watched, QEvent* event) {
    if (LeaveCopyToWindow(watched, event)) return true;
    return QWidget::eventFilter(watched, event);
}

}  // namespace chi2
