#include "widget_helpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace chi2 {

namespace {

// The room QLineEdit gives its text: the contents less the text margins and its own 2 pixels a
// side.
QRect TextRoom(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    QRect room = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    return room.marginsRemoved(edit.textMargins()).adjusted(2, 0, -2, 0);
}

}  // namespace

TResultField::TResultField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    connect(this, &QLineEdit::textChanged, this, &TResultField::Update);
}

QString TResultField::Shown() const {
    const QString whole = text();
    const QFontMetrics metrics = fontMetrics();
    const int room = TextRoom(*this).width();
    if (metrics.horizontalAdvance(whole) <= room) return whole;
    const qsizetype e = whole.indexOf(QLatin1Char('E'));
    if (e < 0) return metrics.elidedText(whole, Qt::ElideRight, room);
    const QString exponent = QStringLiteral("…") + whole.mid(e);
    QString mantissa = whole.left(e);
    while (mantissa.size() > 1 && metrics.horizontalAdvance(mantissa + exponent) > room)
        mantissa.chop(1);
    return mantissa + exponent;
}

void TResultField::Update() {
    const bool was_shortened = !toolTip().isEmpty();  // the tooltip holds a shortened value
    shown_ = Shown();
    const bool shortened = shown_ != text();
    setToolTip(shortened ? text() : QString());
    if (shortened != was_shortened)
        setAccessibleDescription(shortened ? tr("Shortened on screen; the tooltip and Copy give "
                                                "the whole value")
                                           : QString());
    update();
}

void TResultField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    Update();
}

void TResultField::paintEvent(QPaintEvent* event) {
    if (shown_ == text() || hasFocus()) return QLineEdit::paintEvent(event);
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(TextRoom(*this), Qt::AlignLeft | Qt::AlignVCenter, shown_);
}

void TResultRow::Show(bool shown) const {
    name->setVisible(shown);
    value->setVisible(shown);
}

TResultRow MakeResultRow(const QString& name, QWidget* parent) {
    TResultRow row;
    row.name = new QLabel(name, parent);
    row.name->setTextFormat(Qt::PlainText);  // "P(χ² < a or χ² > b)" is no markup
    row.value = new TResultField(parent);
    row.name->setBuddy(row.value);
    return row;
}

bool LeaveCopyToWindow(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!edit || !key->matches(QKeySequence::Copy) || edit->hasSelectedText()) return false;
    event->ignore();
    return true;
}

}  // namespace chi2
