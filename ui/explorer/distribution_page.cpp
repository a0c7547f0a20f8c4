#include "distribution_page.h"

#include <QApplication>
#include <QCheckBox>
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
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cfloat>
#include <cmath>

#include "chi2/constants.h"
#include "chi2/probability_arithmetic.h"
#include "chi2/scientific.h"
#include "number_reading.h"
#include "number_writing.h"
#include "field_reasons.h"
#include "picture_files.h"
#include "number_field.h"

namespace chi2 {

namespace {

using Q = TDistributionQuestion;

constexpr int kMaxRows = 12;
constexpr int kDefaultDigits = 15;
// The longest number a result field holds whole at 15 digits; longer ones are drawn shortened.
const char kLongestShown[] = "-0.00000000000000E-0000";

// The remembered settings' keys.
const char kQuestionKey[] = "distribution/question";
const char kDigitsKey[] = "distribution/digits";
const char kLogViewKey[] = "distribution/log_view";
QString FieldKey(const char* field) { return QStringLiteral("distribution/") + field; }

// The name of the probability field: p for a lower-tail probability, else α.
QString AlphaName(TDistributionQuestion question) {
    return question == Q::LowerQuantile ? QStringLiteral("p") : QStringLiteral("α");
}

}  // namespace

TDistributionPage::TDistributionPage(const TExplorerStart& start, QWidget* parent)
    : QWidget(parent), separator_(LocaleDecimalSeparator()) {
    // Made before its chooser: a screen reader lists the page's widgets in the order they are made.
    auto* question_label = new QLabel(tr("&Question"), this);
    // Each question carries itself as its entry's data, in the order the chooser lists them.
    question_ = new QComboBox(this);
    question_->addItem(tr("Upper tail P(χ² ≥ x), the p-value"), static_cast<int>(Q::Upper));
    question_->addItem(tr("Lower tail P(χ² < x)"), static_cast<int>(Q::Lower));
    question_->addItem(tr("Two-sided p-value 2·min(P(χ² < x), P(χ² ≥ x))"),
                       static_cast<int>(Q::TwoSidedP));
    question_->addItem(tr("Interval P(a < χ² < b)"), static_cast<int>(Q::Between));
    question_->addItem(tr("Outside P(χ² < a or χ² > b)"), static_cast<int>(Q::Outside));
    question_->addItem(tr("Critical value for α (right tail)"), static_cast<int>(Q::UpperQuantile));
    question_->addItem(tr("Two-sided critical values for α"), static_cast<int>(Q::TwoSided));
    question_->addItem(tr("x for a lower-tail probability p"), static_cast<int>(Q::LowerQuantile));
    // The chooser as wide as a short name: a longer one shows whole in its list, and the
    // results column stays narrow enough to leave the picture its room.
    question_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    question_->setMinimumContentsLength(24);
    // What the last run left, unless the command line says otherwise.
    const QSettings settings;
    const int remembered = settings.value(kQuestionKey, -1).toInt();
    if (start.question)
        SelectQuestion(*start.question);
    else if (question_->findData(remembered) >= 0)
        SelectQuestion(static_cast<Q>(remembered));
    else
        SelectQuestion(Q::Upper);

    form_ = new QFormLayout;
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    question_label->setBuddy(question_);
    form_->addRow(question_label, question_);
    // The command line's text, else the remembered one, else the default in the locale's
    // number format.
    auto initial = [this, &settings](const QString& given, const char* key, long double value) {
        if (!given.isEmpty()) return given;
        const QVariant kept = settings.value(FieldKey(key));
        return kept.isValid() ? kept.toString() : Number(value);
    };
    df_ = MakeField(tr("&df"), initial(start.df, "df", 1));
    x_ = MakeField(tr("&x"), initial(start.x, "x", 3.84L));
    a_ = MakeField(tr("&a"), initial(QString(), "a", 1));
    b_ = MakeField(tr("&b"), initial(QString(), "b", 3));
    // No key: α cannot be typed.
    alpha_ = MakeField(QStringLiteral("α"), initial(start.alpha, "alpha", 0.05L));
    // Last, read by every question: empty or 0 is the central distribution.
    ncp_ = MakeField(tr("&Noncentrality λ"), initial(QString(), "ncp", 0));
    ncp_.edit->setToolTip(tr("The noncentrality of the distribution; 0 or empty: central"));
    digits_ = new QSpinBox(this);
    digits_->setRange(4, 17);
    digits_->setValue(std::clamp(settings.value(kDigitsKey, kDefaultDigits).toInt(), 4, 17));
    digits_->setObjectName(QStringLiteral("digits"));
    auto* digits_label = new QLabel(tr("D&igits"), this);
    digits_label->setBuddy(digits_);
    digits_->setAccessibleName(tr("Digits"));
    digits_->setToolTip(tr("Significant digits of the results"));
    form_->addRow(digits_label, digits_);
    // Names for the benchmark and tests, which drive the window without its texts.
    question_->setObjectName(QStringLiteral("question"));
    df_.edit->setObjectName(QStringLiteral("df"));
    x_.edit->setObjectName(QStringLiteral("x"));
    a_.edit->setObjectName(QStringLiteral("a"));
    b_.edit->setObjectName(QStringLiteral("b"));
    alpha_.edit->setObjectName(QStringLiteral("alpha"));
    ncp_.edit->setObjectName(QStringLiteral("ncp"));

    auto* results_box = new QGroupBox(tr("Results"), this);
    auto* grid = new QGridLayout(results_box);
    // Every column as wide as its widest content can be, whichever rows are shown: the names
    // of all results, and numbers of kLongestShown.
    const QFontMetrics metrics = fontMetrics();
    int name_width = 0;
    for (int name = 0; name <= static_cast<int>(TResultName::Mode); ++name)
        name_width =
            std::max(name_width, metrics.horizontalAdvance(NameOf(static_cast<TResultName>(name))));
    grid->setColumnMinimumWidth(0, name_width + 4);
    grid->setColumnMinimumWidth(2, metrics.horizontalAdvance(QStringLiteral("log10")) + 4);
    grid->setColumnStretch(4, 1);  // the room left over goes after the numbers
    for (int i = 0; i < kMaxRows; ++i) {
        const TRow row{MakeResultRow(QString(), results_box),
                       MakeResultRow(QStringLiteral("log10"), results_box)};
        for (TResultField* edit : {row.result.value, row.log10.value}) {
            edit->installEventFilter(this);  // Ctrl+C without a selection copies the results
            // The text's room is the width less the frame, the margins and 2 pixels a side.
            edit->setFixedWidth(metrics.horizontalAdvance(QLatin1String(kLongestShown)) +
                                edit->sizeHint().width() -
                                metrics.horizontalAdvance(QLatin1Char('x')) * 17);
        }
        grid->addWidget(row.result.name, i, 0);
        grid->addWidget(row.result.value, i, 1);
        grid->addWidget(row.log10.name, i, 2);
        grid->addWidget(row.log10.value, i, 3);
        row.result.Show(false);
        row.log10.Show(false);
        rows_.push_back(row);
    }
    note_ = new QLabel(
        tr("The chi-square tests' p-value is the upper tail; the two-sided one is for tests "
           "of a variance."),
        this);
    note_->setWordWrap(true);
    note_->hide();
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    status_->hide();

    plot_ = new TDensityPlot(this);
    plot_->setAccessibleName(tr("Density plot"));
    plot_->setObjectName(QStringLiteral("plot"));
    caption_ = new QLabel(this);
    caption_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // One line whatever it says: the picture above keeps its height.
    caption_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    log_view_ = new QCheckBox(tr("&Log scale"), this);
    log_view_->setObjectName(QStringLiteral("log_view"));
    log_view_->setToolTip(tr("Draw log10 of the density, so that far tails show"));
    log_view_->setChecked(settings.value(kLogViewKey, false).toBool());
    // Beside the digits: the buttons under the picture leave it its width at 120 dpi.
    form_->addRow(QString(), log_view_);
    copy_ = new QPushButton(tr("&Copy results"), this);
    copy_picture_ = new QPushButton(tr("Copy &picture"), this);
    save_ = new QPushButton(tr("&Save picture…"), this);

    // The left column in a panel of fixed width (its widest content, every row shown or not),
    // which scrolls where the window is too low for it: neither the results nor a reason
    // under a field ever moves or resizes the picture.
    auto* panel = new QWidget(this);
    auto* left = new QVBoxLayout(panel);
    left->setContentsMargins(0, 0, 0, 0);
    left->addLayout(form_);
    left->addWidget(results_box);
    left->addWidget(note_);
    left->addWidget(status_);
    left->addStretch(1);
    for (const TRow& row : rows_) {
        row.result.Show(true);
        row.log10.Show(true);
    }
    const int panel_width = panel->sizeHint().width();
    for (const TRow& row : rows_) {
        row.result.Show(false);
        row.log10.Show(false);
    }
    panel->setFixedWidth(panel_width);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(panel_width + scroll->verticalScrollBar()->sizeHint().width() + 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copy_);
    buttons->addWidget(copy_picture_);
    buttons->addWidget(save_);
    auto* right = new QVBoxLayout;
    right->addWidget(plot_, 1);
    right->addWidget(caption_);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addWidget(scroll, 0);
    top->addLayout(right, 1);

    // Tab order: the question, its fields, the digits, the view, the results, the picture,
    // the buttons.
    setTabOrder(question_, df_.edit);
    setTabOrder(df_.edit, x_.edit);
    setTabOrder(x_.edit, a_.edit);
    setTabOrder(a_.edit, b_.edit);
    setTabOrder(b_.edit, alpha_.edit);
    setTabOrder(alpha_.edit, ncp_.edit);
    setTabOrder(ncp_.edit, digits_);
    setTabOrder(digits_, log_view_);
    QWidget* previous = log_view_;
    for (const TRow& row : rows_) {
        setTabOrder(previous, row.result.value);
        setTabOrder(row.result.value, row.log10.value);
        previous = row.log10.value;
    }
    setTabOrder(previous, plot_);
    setTabOrder(plot_, copy_);
    setTabOrder(copy_, copy_picture_);
    setTabOrder(copy_picture_, save_);

    connect(copy_, &QPushButton::clicked, this, &TDistributionPage::CopyResults);
    connect(copy_picture_, &QPushButton::clicked, this, &TDistributionPage::CopyPicture);
    connect(save_, &QPushButton::clicked, this, &TDistributionPage::SavePicture);
    connect(question_, &QComboBox::currentIndexChanged, this, [this] {
        ShowFieldsOf(Question());
        Recompute();
    });
    for (TField* field : {&df_, &x_, &a_, &b_, &alpha_, &ncp_})
        connect(field->edit, &QLineEdit::textChanged, this, &TDistributionPage::Recompute);
    connect(plot_, &TDensityPlot::MarkerMoved, this, &TDistributionPage::OnMarkerMoved);
    // Neither needs a computation: the results and both views are there.
    connect(digits_, &QSpinBox::valueChanged, this, [this] {
        ShowRows();
        ShowPicture();
    });
    connect(log_view_, &QCheckBox::toggled, this, &TDistributionPage::ShowPicture);

    worker_ = std::make_unique<TExplorerWorker>(
        this, [this](std::uint64_t id, std::shared_ptr<const TDistributionResults> results,
                     const std::string& error) { Show(id, std::move(results), error); });
    ShowFieldsOf(Question());
    df_.edit->setFocus();
    Recompute();
}

TDistributionPage::~TDistributionPage() { worker_.reset(); }

TDistributionPage::TField TDistributionPage::MakeField(const QString& label, const QString& text) {
    TField field = MakeInputField(label, text, form_, this);
    field.edit->installEventFilter(this);
    return field;
}

void TDistributionPage::SelectQuestion(TDistributionQuestion question) {
    question_->setCurrentIndex(question_->findData(static_cast<int>(question)));
}

TDistributionQuestion TDistributionPage::Question() const {
    return static_cast<TDistributionQuestion>(question_->currentData().toInt());
}

void TDistributionPage::ShowFieldsOf(TDistributionQuestion question) {
    form_->setRowVisible(x_.edit->parentWidget(), ReadsX(question));
    form_->setRowVisible(a_.edit->parentWidget(), ReadsInterval(question));
    form_->setRowVisible(b_.edit->parentWidget(), ReadsInterval(question));
    form_->setRowVisible(alpha_.edit->parentWidget(), ReadsAlpha(question));
    alpha_.label->setText(AlphaName(question));
    alpha_.edit->setAccessibleName(alpha_.label->text());
    note_->setVisible(question == Q::TwoSidedP);
}

void TDistributionPage::MarkField(TField& field, TFieldProblem problem, const QString& name) {
    const QString reason = FieldReason(
        problem, name.isEmpty() ? QString(field.label->text()).remove('&') : name, separator_);
    field.reason->setText(reason);
    field.reason->setVisible(!reason.isEmpty());
    QPalette palette = QApplication::palette(field.edit);
    if (!reason.isEmpty()) palette.setColor(QPalette::Base, QColor(0xff, 0xe4, 0xe1));
    field.edit->setPalette(palette);
    field.edit->setAccessibleDescription(reason);
}

QString TDistributionPage::NameOf(TResultName name) const {
    switch (name) {
    case TResultName::LowerTail: return tr("P(χ² < x)");
    case TResultName::UpperTail: return tr("P(χ² ≥ x)");
    case TResultName::Between: return tr("P(a < χ² < b)");
    case TResultName::Outside: return tr("P(χ² < a or χ² > b)");
    case TResultName::TwoSidedP: return tr("Two-sided p");
    case TResultName::Percentile: return QStringLiteral("x");
    case TResultName::LowerOfA: return tr("P(χ² < a)");
    case TResultName::UpperOfB: return tr("P(χ² ≥ b)");
    case TResultName::Density: return tr("f(x)");
    case TResultName::DensityOfA: return tr("f(a)");
    case TResultName::DensityOfB: return tr("f(b)");
    case TResultName::RightCritical: return tr("Critical value, right tail");
    case TResultName::LeftCritical: return tr("Critical value, left tail");
    case TResultName::TwoSidedLower: return tr("Two-sided, lower x₁");
    case TResultName::TwoSidedUpper: return tr("Two-sided, upper x₂");
    case TResultName::LowerOfLower: return tr("P(χ² < x₁)");
    case TResultName::UpperOfUpper: return tr("P(χ² ≥ x₂)");
    case TResultName::DensityOfLower: return tr("f(x₁)");
    case TResultName::DensityOfUpper: return tr("f(x₂)");
    case TResultName::Mean: return tr("Mean");
    case TResultName::Variance: return tr("Variance");
    case TResultName::Mode: return tr("Mode");
    }
    return {};
}

QString TDistributionPage::Number(long double value, int digits) const {
    return Text(FormatNumber(value, separator_, digits));
}

// A critical value beyond the extended range is shown as the bound it lies beyond.
QString TDistributionPage::CriticalNumber(const TResultLine& line, int digits) const {
    if (line.beyond < 0) return QStringLiteral("< ") + Number(LDBL_TRUE_MIN, 2);
    if (line.beyond > 0) return QStringLiteral("> ") + Number(LDBL_MAX, 3);
    return Number(line.value.value, digits);
}

void TDistributionPage::Recompute() {
    TDistributionTexts texts;
    texts.df = df_.edit->text().toStdString();
    texts.x = x_.edit->text().toStdString();
    texts.a = a_.edit->text().toStdString();
    texts.b = b_.edit->text().toStdString();
    texts.alpha = alpha_.edit->text().toStdString();
    texts.ncp = ncp_.edit->text().toStdString();
    const TDistributionCheck check = ReadDistributionInput(Question(), texts, separator_);
    MarkField(df_, check.df);
    MarkField(x_, check.x);
    MarkField(a_, check.a);
    MarkField(b_, check.b);
    MarkField(alpha_, check.alpha);
    MarkField(ncp_, check.ncp, QStringLiteral("λ"));
    input_valid_ = check.input.has_value();
    if (!input_valid_) {
        SetStale(true, InvalidText());
        return;
    }
    requested_ = worker_->Request(*check.input);
    requested_texts_ = texts;
}

QString TDistributionPage::InvalidText() const {
    return tr("An input is not valid: the results shown are for the last valid one.");
}

void TDistributionPage::SetStale(bool stale, const QString& why) {
    stale_ = stale;
    status_->setText(why);
    status_->setVisible(!why.isEmpty());
    for (const TRow& row : rows_) {
        for (QLineEdit* edit : {row.result.value, row.log10.value}) {
            QPalette palette = QApplication::palette(edit);
            if (stale)
                palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
            edit->setPalette(palette);
        }
    }
    ShowPicture();
}

void TDistributionPage::Show(std::uint64_t id, std::shared_ptr<const TDistributionResults> results,
                             const std::string& error) {
    if (id != requested_) return;  // a newer input is being computed
    shown_ = id;
    if (!results) {
        SetStale(true, error.empty()
                           ? tr("Out of memory: the results shown are for an earlier input.")
                           : tr("The computation failed: %1").arg(Text(error)));
        return;
    }
    results_ = std::move(results);
    shown_texts_ = requested_texts_;
    ShowRows();
    // Results of the last valid input that arrive after an invalid edit stay marked.
    SetStale(!input_valid_, input_valid_ ? QString() : InvalidText());
    emit ResultsShown();
}

int TDistributionPage::Digits() const { return digits_->value(); }

namespace {

// Whether the other tail of one that prints as 1 is known to be more than 0.
bool NotZero(const std::optional<TProbability>& p) {
    return p && (p->value > 0 || std::isfinite(p->log));
}

}  // namespace

// A probability written on the picture: one that prints as 0 as the power of ten it is,
// "10^-2.17147E4929", one that prints as 1 as 1 less its other tail, "1 − 3.2E-8504",
// so that the label never says 0 or 1 of what is not.
QString TDistributionPage::OnPicture(const TProbability& p, int digits,
                                     const std::optional<TProbability>& rest) const {
    const QString shown = Probability(p, digits);
    if (shown == QLatin1String("1") && NotZero(rest))
        return QStringLiteral("1 − ") + OnPicture(*rest, std::min(digits, 6));
    if (shown != QLatin1String("0") || !std::isfinite(p.log)) return shown;
    return QStringLiteral("10^") + Text(FormatGeneral(ScientificOf(p).log10, digits, separator_));
}

QString TDistributionPage::Probability(const TProbability& p, int digits) const {
    return Text(FormatProbability(p, separator_, digits).value);
}

QString TDistributionPage::Log10Beside(const TProbability& p, const QString& shown,
                                       const std::optional<TProbability>& rest) const {
    // So near 1 that ln P is lost (its other tail below some 10^-4951): log10 P = −rest/ln 10,
    // the rest's square far below the last digit.
    if (shown == QLatin1String("1") && p.log == 0 && NotZero(rest) && rest->value < 1e-4000L) {
        // ln(rest/ln 10) with its rounding kept: ln rest may be some −10^9.
        TProbability share{rest->value / kLn10, rest->log, rest->log_lo, 0};
        AddToLog(share, -std::log(kLn10));
        const QString digits = Probability(share, Digits());
        if (digits != QLatin1String("0")) return QStringLiteral("-") + digits;
        // Beyond 10^-(10^15) only its power of ten: −10^-2.17147240951626E19.
        return QStringLiteral("-10^") +
               Text(FormatGeneral(ScientificOf(share).log10, Digits(), separator_));
    }
    if (std::isinf(p.log)) return {};
    const bool not_so = shown == QLatin1String("0") || (shown == QLatin1String("1") && p.log < 0);
    if (!(p.value < 1e-300L || not_so)) return {};
    const long double log10 = ScientificOf(p).log10;
    if (!std::isfinite(log10)) return {};
    // Never fewer digits than its whole part has: −217150.3, not −2.172E5 at 4 digits.
    int digits = Digits();
    const long double size = std::fabs(log10);
    if (size >= 1 && size < 1e17L)
        digits = std::clamp(static_cast<int>(std::floor(std::log10(size))) + 2, digits, 17);
    return Text(FormatGeneral(log10, digits, separator_));
}

// The rows of the results shown, to the digits chosen.
void TDistributionPage::ShowRows() {
    if (!results_) return;
    const auto& lines = results_->lines;
    Q_ASSERT(lines.size() <= rows_.size());
    for (int i = 0; i < kMaxRows; ++i) {
        TRow& row = rows_[i];
        const bool used = i < static_cast<int>(lines.size());
        row.result.Show(used);
        QString log10;
        if (used) {
            const TResultLine& line = lines[i];
            const QString name = NameOf(line.name);
            row.result.name->setText(name);
            row.result.value->setAccessibleName(name);
            if (line.probability) {
                const QString shown = Probability(line.value, Digits());
                row.result.value->setText(shown);
                log10 = Log10Beside(line.value, shown, line.rest);
                row.log10.value->setText(log10);
            } else {
                row.result.value->setText(CriticalNumber(line, Digits()));
            }
            row.result.value->setCursorPosition(0);
            row.log10.value->setCursorPosition(0);
            row.log10.value->setAccessibleName(QStringLiteral("log10 ") + name);
        }
        row.log10.Show(used && !log10.isEmpty());
    }
}

// The picture of the results shown, in the view chosen, and its caption.
void TDistributionPage::ShowPicture() {
    plot_->SetPicture(PictureOf(results_));
    caption_->setText(plot_->Picture().description);
    caption_->setToolTip(caption_->text());
    caption_->setAccessibleName(caption_->text());
    plot_->setAccessibleDescription(caption_->text());
}

TPlotPicture TDistributionPage::PictureOf(
    std::shared_ptr<const TDistributionResults> results) const {
    TPlotPicture picture;
    picture.results = results;
    picture.stale = stale_;
    picture.separator = separator_;
    picture.log_view = log_view_->isChecked();
    if (picture.log_view) picture.y_title = tr("f(x), log scale");
    if (!results) return picture;
    picture.title = TitleOf(*results);
    const TDistributionInput& in = results->input;
    // Six digits on the picture; the fields beside it hold all fifteen.
    const QString short_p = OnPicture(results->shaded, 6, results->shaded_rest);
    auto at = [this](long double v) { return Number(v, 6); };
    // Every question has the lines it names here.
    auto tail = [&](TResultName name) {
        const TResultLine* line = LineOf(*results, name);
        return OnPicture(line->value, 6, line->rest);
    };
    auto critical = [&](TResultName name) { return CriticalNumber(*LineOf(*results, name), 6); };
    picture.description =
        tr("Shaded: %1").arg(OnPicture(results->shaded, Digits(), results->shaded_rest));
    switch (in.question) {
    case Q::Lower:
        picture.shade_labels = {tr("P(χ² < %1) = %2").arg(at(in.x), short_p)};
        picture.marker_labels = {QStringLiteral("x = ") + at(in.x)};
        break;
    case Q::Upper:
        picture.shade_labels = {tr("P(χ² ≥ %1) = %2").arg(at(in.x), short_p)};
        picture.marker_labels = {QStringLiteral("x = ") + at(in.x)};
        break;
    case Q::TwoSidedP: {
        // Half the p-value in each tail.
        const TProbability half{results->shaded.value / 2, results->shaded.log - kLn2, 0};
        const QString label = tr("p/2 = %1").arg(OnPicture(half, 6));
        picture.shade_labels = {label, label};
        // The other tail's end, where its probability is p/2 too.
        if (!results->guides.empty())
            picture.guide_labels = {QStringLiteral("x′ = ") + at(results->guides[0])};
        picture.marker_labels = {QStringLiteral("x = ") + at(in.x)};
        break;
    }
    case Q::Between:
        picture.shade_labels = {tr("P(%1 < χ² < %2) = %3").arg(at(in.a), at(in.b), short_p)};
        picture.marker_labels = {QStringLiteral("a = ") + at(in.a),
                                 QStringLiteral("b = ") + at(in.b)};
        break;
    case Q::Outside:
        picture.shade_labels = {tr("P(χ² < %1) = %2").arg(at(in.a), tail(TResultName::LowerOfA)),
                                tr("P(χ² > %1) = %2").arg(at(in.b), tail(TResultName::UpperOfB))};
        picture.marker_labels = {QStringLiteral("a = ") + at(in.a),
                                 QStringLiteral("b = ") + at(in.b)};
        break;
    case Q::LowerQuantile:
        picture.shade_labels = {
            tr("P(χ² < %1) = %2").arg(critical(TResultName::Percentile), short_p)};
        picture.marker_labels = {QStringLiteral("x = ") + critical(TResultName::Percentile)};
        break;
    case Q::UpperQuantile:
        picture.shade_labels = {
            tr("P(χ² ≥ %1) = %2").arg(critical(TResultName::RightCritical), short_p)};
        picture.marker_labels = {QStringLiteral("x = ") + critical(TResultName::RightCritical)};
        break;
    case Q::TwoSided:
        // α/2 on each tail.
        picture.shade_labels = {tr("α/2 = %1").arg(tail(TResultName::LowerOfLower)),
                                tr("α/2 = %1").arg(tail(TResultName::UpperOfUpper))};
        picture.marker_labels = {QStringLiteral("x₁ = ") + critical(TResultName::TwoSidedLower),
                                 QStringLiteral("x₂ = ") + critical(TResultName::TwoSidedUpper)};
        break;
    }
    return picture;
}

// The line above an exported picture: the question with its inputs as typed, df, and the
// answer to the digits shown, e.g. "P(χ² ≥ 9.49), df = 4: 0.0499531312232949".
QString TDistributionPage::TitleOf(const TDistributionResults& results) const {
    // The numbers as the window writes them (x = 1e6 as 1000000, a test's statistic to 15
    // digits); α and p as typed, which may lie below the extended range.
    const TDistributionInput& in = results.input;
    // A noncentral distribution is named by its λ beside df.
    const QString df =
        in.ncp > 0 ? Number(in.df) + QStringLiteral(", λ = ") + Number(in.ncp) : Number(in.df);
    const QString x = Number(in.x), a = Number(in.a), b = Number(in.b);
    const QString alpha = Text(shown_texts_.alpha).trimmed();
    const TResultLine& first = results.lines.front();
    const QString answer = first.probability ? OnPicture(first.value, Digits(), first.rest)
                                             : CriticalNumber(first, Digits());
    switch (results.input.question) {
    case Q::Upper: return tr("P(χ² ≥ %1), df = %2: %3").arg(x, df, answer);
    case Q::Lower: return tr("P(χ² < %1), df = %2: %3").arg(x, df, answer);
    case Q::TwoSidedP: return tr("Two-sided p at x = %1, df = %2: %3").arg(x, df, answer);
    case Q::Between: return tr("P(%1 < χ² < %2), df = %3: %4").arg(a, b, df, answer);
    case Q::Outside: return tr("P(χ² < %1 or χ² > %2), df = %3: %4").arg(a, b, df, answer);
    case Q::UpperQuantile: return tr("x with P(χ² ≥ x) = %1, df = %2: %3").arg(alpha, df, answer);
    case Q::LowerQuantile: return tr("x with P(χ² < x) = %1, df = %2: %3").arg(alpha, df, answer);
    case Q::TwoSided:
        return tr("Two-sided critical values for α = %1, df = %2: %3, %4")
            .arg(alpha, df, answer, CriticalNumber(results.lines[1], Digits()));
    }
    return {};
}

void TDistributionPage::OnMarkerMoved(int marker, long double value) {
    const QString text = Number(value, 12);
    const Q question = Question();
    // A move on the picture of another question (chosen during a drag) is not this one's.
    if (!results_ || results_->input.question != question) return;
    if (ReadsX(question))
        x_.edit->setText(text);
    else if (ReadsInterval(question))
        (marker == 0 ? a_ : b_).edit->setText(text);
}

QString TDistributionPage::ResultsText() const {
    QString text;
    if (!results_) return text;
    auto line = [&text](const QString& name, const QString& value) {
        text += name + QLatin1Char('\t') + value + QLatin1Char('\n');
    };
    auto input = [&line](const QString& name, const std::string& typed) {
        line(name, Text(typed).trimmed());
    };
    // The inputs of the results shown, which may be older than the fields' texts.
    const Q question = results_->input.question;
    input(QStringLiteral("df"), shown_texts_.df);
    if (ReadsX(question)) input(QStringLiteral("x"), shown_texts_.x);
    if (ReadsInterval(question)) {
        input(QStringLiteral("a"), shown_texts_.a);
        input(QStringLiteral("b"), shown_texts_.b);
    }
    if (ReadsAlpha(question)) input(AlphaName(question), shown_texts_.alpha);
    if (results_->input.ncp > 0) input(QStringLiteral("λ"), shown_texts_.ncp);
    for (const TRow& row : rows_) {
        if (row.result.value->isHidden()) continue;
        const QString name = row.result.name->text();
        line(name, row.result.value->text());
        if (!row.log10.value->isHidden())
            line(QStringLiteral("log10 ") + name, row.log10.value->text());
    }
    return text;
}

void TDistributionPage::ShowStatistic(long double df, long double statistic) {
    SelectQuestion(TDistributionQuestion::Upper);  // the p-value shaded
    df_.edit->setText(Number(df));
    // Every digit, for the same p-value.
    x_.edit->setText(Text(RoundTripNumber(statistic, separator_)));
}

void TDistributionPage::SaveSettings() const {
    QSettings settings;
    settings.setValue(kQuestionKey, static_cast<int>(Question()));
    settings.setValue(FieldKey("df"), df_.edit->text());
    settings.setValue(FieldKey("x"), x_.edit->text());
    settings.setValue(FieldKey("a"), a_.edit->text());
    settings.setValue(FieldKey("b"), b_.edit->text());
    settings.setValue(FieldKey("alpha"), alpha_.edit->text());
    settings.setValue(FieldKey("ncp"), ncp_.edit->text());
    settings.setValue(kDigitsKey, digits_->value());
    settings.setValue(kLogViewKey, log_view_->isChecked());
}

void TDistributionPage::CopyResults() {
    QApplication::clipboard()->setText(ResultsText());
    Say(tr("Results copied."));
}

// A note in the status line, unless it says that the results are stale, which stays.
void TDistributionPage::Say(const QString& note) {
    if (stale_) return;
    status_->setText(note);
    status_->setVisible(true);
}

QSize TDistributionPage::ExportSize() const { return plot_->size().expandedTo(QSize(640, 400)); }

void TDistributionPage::CopyPicture() {
    QApplication::clipboard()->setImage(
        RenderDensityPlot(plot_->Picture(), ExportSize(), devicePixelRatioF(), plot_->font()));
    Say(tr("Picture copied."));
}

void TDistributionPage::SavePicture() {
    const TPicturePath target = AskPicturePath(
        this, tr("Save picture"), QStringLiteral("chi-square.png"),
        tr("PNG image (*.png);;SVG image (*.svg)"), {QStringLiteral("png"), QStringLiteral("svg")});
    auto failed = [this, &target](const QString& reason) {  // said whatever the state
        status_->setText(tr("Could not save %1: %2").arg(target.path, reason));
        status_->setVisible(true);
    };
    if (!target.refusal.isEmpty()) {
        failed(target.refusal);
        return;
    }
    if (target.path.isEmpty()) return;
    QString reason;
    const bool saved = target.suffix == QLatin1String("svg")
                           ? SaveDensityPlotSvg(plot_->Picture(), ExportSize(), plot_->font(),
                                                target.path, window()->windowTitle(), &reason)
                           : SaveDensityPlotPng(plot_->Picture(), ExportSize(), plot_->font(),
                                                target.path, &reason);
    if (saved)
        Say(tr("Saved %1.").arg(QFileInfo(target.path).fileName()));
    else
        failed(reason);
}

bool TDistributionPage::eventFilter(QObject* watched, QEvent* event) {
    if (LeaveCopyToWindow(watched, event)) return true;
    return QWidget::eventFilter(watched, event);
}

}  // namespace chi2
