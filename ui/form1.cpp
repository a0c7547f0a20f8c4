#include "form1.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollArea>
#include <clocale>
#include <cmath>
#include <map>

#include "calculate.h"
#include "layout.h"
#include "number_reading.h"
#include "platform.h"
#include "progress.h"

namespace chi2 {

void InstallFontSubstitutes() {
    const QString name = QString::fromUtf8(Form1Layout().font_name);
    const QStringList families = QFontDatabase::families();
    // Ume P Gothic measures the layout's own figures (line height 12 at 12 pixels, the
    // instruction 432 pixels wide at 19): nothing scales, nothing is cut off.
    for (const char* candidate : {"Ume P Gothic", "IPAPGothic", "IPA Pゴシック", "IPAGothic"}) {
        if (families.contains(QString::fromUtf8(candidate))) {
            QFont::insertSubstitution(name, QString::fromUtf8(candidate));
            return;
        }
    }
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (!japanese.isEmpty()) QFont::insertSubstitution(name, japanese.first());
}

namespace {

QFont LayoutFont(int height) {
    QFont font(QString::fromUtf8(Form1Layout().font_name));
    font.setPixelSize(std::abs(height));
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

// A font's line height as the layout measures it: ascent plus descent, rounded once (Qt's
// integer metrics round each part up).
int LineHeight(const QFont& font) { return qRound(QFontMetricsF(font).height()); }

char SeparatorFromEnvironment() {
    // The locale the user chose for numbers, as the C library reads it from the environment.
    std::setlocale(LC_NUMERIC, "");
    return LocaleDecimalSeparator();
}

}  // namespace

int EditHeight(const QFont& font) { return LineHeight(font) + 8; }

TForm1::TForm1(QWidget* parent, int ppi) : QWidget(parent) {
    const TFormLayout& layout = Form1Layout();
    setWindowTitle(QString::fromUtf8(layout.caption));
    setAttribute(Qt::WA_QuitOnClose);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);  // only the four controls take the focus
    scroll_->setWidgetResizable(false);
    client_ = new QWidget;
    scroll_->setWidget(client_);

    // Created in the layout's order; the fields keep the class's declaration order.
    MsgLabel = new QLabel(client_);
    Label2 = new QLabel(client_);
    Label1 = new QLabel(client_);
    Edit1 = new QLineEdit(client_);
    CalcButton = new TButton(QString(), client_);
    CloseButton = new TButton(QString(), client_);
    DFEdit = new QLineEdit(client_);

    ApplyLayout(ppi);

    connect(CalcButton, &QPushButton::clicked, this,
            [this] { TApplication::RunHandler([this] { CalcButtonClick(CalcButton); }); });
    connect(CloseButton, &QPushButton::clicked, this,
            [this] { TApplication::RunHandler([this] { CloseButtonClick(CloseButton); }); });

    separator_ = SeparatorFromEnvironment();
    PlaceFrame();
}

void TForm1::ApplyLayout(int ppi) {
    const TFormLayout& layout = Form1Layout();
    if (ppi <= 0)
        ppi = static_cast<int>(std::lround(screen() ? screen()->logicalDotsPerInchY() : 96));

    const QFont window_font = LayoutFont(ScaledWindowFontHeight(layout, ppi));
    setFont(window_font);
    text_height_ = LineHeight(window_font);

    QWidget* controls[] = {MsgLabel, Label2, Label1, Edit1, CalcButton, CloseButton, DFEdit};
    std::map<int, QWidget*> tab_chain;  // by tab order
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        const TControlLayout& c = layout.controls[i];
        const TScaledControl s = ScaleControl(layout, c, ppi, text_height_);
        QWidget* w = controls[i];
        w->setObjectName(QString::fromUtf8(c.name));
        if (c.own_font) w->setFont(LayoutFont(s.font_height));
        const QString text = QString::fromUtf8(c.text);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            label->move(s.left, s.top);
            label->adjustSize();  // labels size themselves to their text, left edge fixed
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            button->setText(text);
            w->setGeometry(s.left, s.top, s.width, s.height);
        } else {
            // Edit boxes take their height from their font: its line height plus 8 pixels.
            w->setGeometry(s.left, s.top, s.width, EditHeight(w->font()));
        }
        w->setFocusPolicy(c.tab_order >= 0 ? Qt::StrongFocus : Qt::NoFocus);
        if (c.tab_order >= 0) tab_chain[c.tab_order] = w;
    }
    // Screen readers name the edit boxes after their caption labels.
    Label2->setBuddy(Edit1);
    Label1->setBuddy(DFEdit);
    Edit1->setAccessibleName(Label2->text());
    DFEdit->setAccessibleName(Label1->text());
    // The stored tab order, not the order on the screen; the first focus goes to its head.
    QWidget* previous = nullptr;
    for (const auto& [order, widget] : tab_chain) {
        if (previous) setTabOrder(previous, widget);
        previous = widget;
    }
    tab_chain.begin()->second->setFocus(Qt::OtherFocusReason);
    UpdateScrollExtent();
}

// Scroll bars appear where the controls, labels at their text's width, reach beyond the
// client area.
void TForm1::UpdateScrollExtent() {
    const QRect extent = client_->childrenRect();
    client_->resize(extent.right() + 1, extent.bottom() + 1);
}

void TForm1::CloseButtonClick(QObject* /*Sender*/) { close(); }

void TForm1::CalcButtonClick(QObject* /*Sender*/) {
    const std::string x = Edit1->text().toStdString();
    const std::string df = DFEdit->text().toStdString();
    const std::optional<TCalcInput> input = ReadCalcInput(x, df, separator_);
    if (!input) {
        ShowMessageBox(this, QString::fromUtf8(RejectionMessage), CurrentApplicationTitle(), false);
        return;
    }
    TIntegrationControl control;
    control.plain_order = PlainOrderRequested();
    running_ = &control;
    struct TDone {
        TIntegrationControl*& running;
        ~TDone() { running = nullptr; }
    } done{running_};
    const char separator = separator_;
    const std::optional<std::string> line = RunWithProgress(
        this, CurrentApplicationTitle(), control,
        [&input, separator, &control] {
            return ComputeResultLine(*input, separator, nullptr, &control);
        },
        separator);
    if (!line) return;  // cancelled: nothing changes
    MsgLabel->setText(QString::fromStdString(*line));
    MsgLabel->adjustSize();
    UpdateScrollExtent();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (running_) running_->Cancel();  // the calculation ends with the window
    QWidget::closeEvent(event);
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) separator_ = SeparatorFromEnvironment();
    QWidget::changeEvent(event);
}

// The outer frame, title bar included, goes to the layout's place and size, whatever frame the
// window manager draws: the client area gives up what the frame takes. Done again only when
// the frame's margins change (when the window manager frames the window).
void TForm1::PlaceFrame() {
    const TFormLayout& layout = Form1Layout();
    const QRect frame = frameGeometry(), client = geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    if (margins == placed_margins_) return;
    placed_margins_ = margins;
    resize(layout.width - margins.left() - margins.right(),
           layout.height - margins.top() - margins.bottom());
    move(layout.left, layout.top);
}

bool TForm1::event(QEvent* event) {
    const bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Resize: scroll_->setGeometry(rect()); [[fallthrough]];
    case QEvent::Move:
    case QEvent::Show: PlaceFrame(); break;
    default: break;
    }
    return result;
}

}  // namespace chi2
