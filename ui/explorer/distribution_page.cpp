#include "distribution_page.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cfloat>
#include <cmath>

#include "number_reading.h"
#include "number_writing.h"
#include "field_reasons.h"
#include "number_field.h"

namespace chi2 {

namespace {

using Q = TDistributionQuestion;

constexpr int kMaxRows = 12;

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
    question_->addItem(tr("Interval P(a < χ² < b)"), static_cast<int>(Q::Between));
    question_->addItem(tr("Critical value for α (right tail)"), static_cast<int>(Q::UpperQuantile));
    question_->addItem(tr("x for a lower-tail probability p"), static_cast<int>(Q::LowerQuantile));
    question_->addItem(tr("Two-sided critical values for α"), static_cast<int>(Q::TwoSided));
    SelectQuestion(start.question);

    form_ = new QFormLayout;
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    question_label->setBuddy(question_);
    form_->addRow(question_label, question_);
    // Defaults in the locale's number format.
    auto or_default = [this](const QString& text, long double value) {
        return text.isEmpty() ? Number(value) : text;
    };
    df_ = MakeField(tr("&df"), or_default(start.df, 1));
    x_ = MakeField(tr("&x"), or_default(start.x, 3.84L));
    a_ = MakeField(tr("&a"), Number(1));
    b_ = MakeField(tr("&b"), Number(3));
    // No key: α cannot be typed.
    alpha_ = MakeField(QStringLiteral("α"), or_default(start.alpha, 0.05L));
    // Names for the benchmark and tests, which drive the window without its texts.
    question_->setObjectName(QStringLiteral("question"));
    df_.edit->setObjectName(QStringLiteral("df"));
    x_.edit->setObjectName(QStringLiteral("x"));
    a_.edit->setObjectName(QStringLiteral("a"));
    b_.edit->setObjectName(QStringLiteral("b"));
    alpha_.edit->setObjectName(QStringLiteral("alpha"));

    auto* results_box = new QGroupBox(tr("Results"), this);
    auto* grid = new QGridLayout(results_box);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < kMaxRows; ++i) {
        const TRow row{MakeResultRow(QString(), results_box),
                       MakeResultRow(QStringLiteral("log10"), results_box)};
        for (QLineEdit* edit : {row.result.value, row.log10.value})
            edit->installEventFilter(this);  // Ctrl+C without a selection copies the results
        const QFontMetrics metrics = row.result.value->fontMetrics();
        row.result.value->setMinimumWidth(
            metrics.horizontalAdvance(QStringLiteral("0,00000000000000E-0000")));
        row.log10.value->setMinimumWidth(
            metrics.horizontalAdvance(QStringLiteral("-0000000,00000000")));
        grid->addWidget(row.result.name, i, 0);
        grid->addWidget(row.result.value, i, 1);
        grid->addWidget(row.log10.name, i, 2);
        grid->addWidget(row.log10.value, i, 3);
        row.result.Show(false);
        row.log10.Show(false);
        rows_.push_back(row);
    }
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    status_->hide();

    plot_ = new TDensityPlot(this);
    plot_->setAccessibleName(tr("Density plot"));
    plot_->setObjectName(QStringLiteral("plot"));
    caption_ = new QLabel(this);
    caption_->setWordWrap(true);
    caption_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    copy_ = new QPushButton(tr("&Copy results"), this);
    copy_picture_ = new QPushButton(tr("Copy &picture"), this);
    save_ = new QPushButton(tr("&Save picture…"), this);

    auto* left = new QVBoxLayout;
    left->addLayout(form_);
    left->addWidget(results_box);
    left->addWidget(status_);
    left->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy_);
    buttons->addWidget(copy_picture_);
    buttons->addWidget(save_);
    buttons->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(plot_, 1);
    right->addWidget(caption_);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 0);
    top->addLayout(right, 1);

    // Tab order: the question, its fields, the results, the picture, the buttons.
    setTabOrder(question_, df_.edit);
    setTabOrder(df_.edit, x_.edit);
    setTabOrder(x_.edit, a_.edit);
    setTabOrder(a_.edit, b_.edit);
    setTabOrder(b_.edit, alpha_.edit);
    QWidget* previous = alpha_.edit;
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
    for (TField* field : {&df_, &x_, &a_, &b_, &alpha_})
        connect(field->edit, &QLineEdit::textChanged, this, &TDistributionPage::Recompute);
    connect(plot_, &TDensityPlot::MarkerMoved, this, &TDistributionPage::OnMarkerMoved);

    worker_ = std::make_unique<TExplorerWorker>(
        this, [this](std::uint64_t id, std::shared_ptr<const TDistributionResults> results,
                     const std::string& error) { Show(id, std::move(results), error); });
    ShowFieldsOf(Question());
    df_.edit->setFocus();
    Recompute();
}

TDistributionPage::~TDistributionPage() { worker_.reset(); }

TDistributionPage::TField TDistributionPage::MakeField(const QString& label, const QString& text) {
    TField field;
    field.label = new QLabel(label, this);
    field.edit = new QLineEdit(text, this);
    field.reason = new QLabel(this);
    field.label->setBuddy(field.edit);
    // The label is not the field's sibling (the field shares a box with its reason), so Qt
    // does not find it: the name is given here.
    field.edit->setAccessibleName(QString(label).remove(QLatin1Char('&')));
    QPalette palette = field.reason->palette();
    palette.setColor(QPalette::WindowText, QColor(0xb0, 0x1c, 0x1c));
    field.reason->setPalette(palette);
    field.reason->hide();
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(field.edit);
    layout->addWidget(field.reason);
    form_->addRow(field.label, box);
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
}

void TDistributionPage::MarkField(TField& field, TFieldProblem problem) {
    const QString reason =
        FieldReason(problem, QString(field.label->text()).remove('&'), separator_);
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
    const TDistributionCheck check = ReadDistributionInput(Question(), texts, separator_);
    MarkField(df_, check.df);
    MarkField(x_, check.x);
    MarkField(a_, check.a);
    MarkField(b_, check.b);
    MarkField(alpha_, check.alpha);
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
    plot_->SetPicture(PictureOf(results_));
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
    const auto& lines = results_->lines;
    Q_ASSERT(lines.size() <= rows_.size());
    for (int i = 0; i < kMaxRows; ++i) {
        TRow& row = rows_[i];
        const bool used = i < static_cast<int>(lines.size());
        row.result.Show(used);
        bool log_shown = false;
        if (used) {
            const TResultLine& line = lines[i];
            const QString name = NameOf(line.name);
            row.result.name->setText(name);
            row.result.value->setAccessibleName(name);
            if (line.probability) {
                const TProbabilityText text = FormatProbability(line.value, separator_);
                row.result.value->setText(Text(text.value));
                row.log10.value->setText(Text(text.log10));
                log_shown = !text.log10.empty();
            } else {
                row.result.value->setText(CriticalNumber(line));
            }
            row.result.value->setCursorPosition(0);
            row.log10.value->setCursorPosition(0);
            row.log10.value->setAccessibleName(QStringLiteral("log10 ") + name);
        }
        row.log10.Show(log_shown);
    }
    // Results of the last valid input that arrive after an invalid edit stay marked.
    SetStale(!input_valid_, input_valid_ ? QString() : InvalidText());
    caption_->setText(plot_->Picture().description);
    caption_->setAccessibleName(caption_->text());
    plot_->setAccessibleDescription(caption_->text());
    emit ResultsShown();
}

TPlotPicture TDistributionPage::PictureOf(
    std::shared_ptr<const TDistributionResults> results) const {
    TPlotPicture picture;
    picture.results = results;
    picture.stale = stale_;
    picture.separator = separator_;
    if (!results) return picture;
    const TDistributionInput& in = results->input;
    // Six digits on the picture; the fields beside it hold all fifteen.
    const QString short_p = Text(FormatProbability(results->shaded, separator_, 6).value);
    auto at = [this](long double v) { return Number(v, 6); };
    // Every question has the lines it names here.
    auto tail = [&](TResultName name) {
        return Text(FormatProbability(LineOf(*results, name)->value, separator_, 6).value);
    };
    auto critical = [&](TResultName name) { return CriticalNumber(*LineOf(*results, name), 6); };
    picture.description =
        tr("Shaded: %1").arg(Text(FormatProbability(results->shaded, separator_).value));
    switch (in.question) {
    case Q::Lower:
        picture.shade_labels = {tr("P(χ² < %1) = %2").arg(at(in.x), short_p)};
        picture.marker_labels = {QStringLiteral("x = ") + at(in.x)};
        break;
    case Q::Upper:
        picture.shade_labels = {tr("P(χ² ≥ %1) = %2").arg(at(in.x), short_p)};
        picture.marker_labels = {QStringLiteral("x = ") + at(in.x)};
        break;
    case Q::Between:
        picture.shade_labels = {tr("P(%1 < χ² < %2) = %3").arg(at(in.a), at(in.b), short_p)};
        picture.marker_labels = {QStringLiteral("a = ") + at(in.a),
                                 QStringLiteral("b = ") + at(in.b)};
        break;
    case Q::LowerQuantile:
        picture.shade_labels = {
            tr("P(χ² < %1) = %2").arg(critical(TResultName::LeftCritical), short_p)};
        picture.marker_labels = {QStringLiteral("x = ") + critical(TResultName::LeftCritical)};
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
    QString filter;
    // The dialog does not ask whether to replace a file: the suffix may still change which
    // file is written, and that one is asked about below.
    QString path = QFileDialog::getSaveFileName(
        this, tr("Save picture"), QStringLiteral("chi-square.png"),
        tr("PNG image (*.png);;SVG image (*.svg)"), &filter, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return;
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg")) {
        const bool svg = filter.contains(QLatin1String("svg"));
        suffix = svg ? QStringLiteral("svg") : QStringLiteral("png");
        path += QLatin1Char('.') + suffix;
    }
    auto failed = [this, &path](const QString& reason) {  // said whatever the state
        status_->setText(tr("Could not save %1: %2").arg(path, reason));
        status_->setVisible(true);
    };
    const QFileInfo target(path);
    if (target.exists()) {
        // A device or a FIFO would be replaced by a file of that name, not written to.
        if (!target.isFile()) {
            failed(tr("not a regular file"));
            return;
        }
        const auto answer = QMessageBox::question(
            this, tr("Replace file"), tr("%1 already exists. Replace it?").arg(path),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
    }
    QString reason;
    const bool saved =
        suffix == QLatin1String("svg")
            ? SaveDensityPlotSvg(plot_->Picture(), ExportSize(), plot_->font(), path,
                                 window()->windowTitle(), &reason)
            : SaveDensityPlotPng(plot_->Picture(), ExportSize(), plot_->font(), path, &reason);
    if (saved)
        Say(tr("Saved %1.").arg(QFileInfo(path).fileName()));
    else
        failed(reason);
}

bool TDistributionPage::eventFilter(QObject* watched, QEvent* event) {
    if (LeaveCopyToWindow(watched, event)) return true;
    return QWidget::eventFilter(watched, event);
}

}  // namespace chi2
