/*
 * Builds labelled input and result rows and fits long numbers into read-only fields. TResultField
 * works out its drawn text when its text or size changes and keeps it in shown_; paintEvent draws
 * from that copy, so a repaint measures no mantissa. The row structs hold plain pointers, and the
 * widgets themselves belong to their Qt parents.
 */
#include "widget_helpers.h"

#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace chi2 {

namespace {

// The room QLineEdit gives its text: the contents less the text margins and its own 2 pixels a
// side.
QRect TextRoom(const QLineEdit& edit) {
    // QLineEdit::initStyleOption is protected, so this free function fills the option itself;
    // without a frame the line width must be 0.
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

// With room for ten equally wide characters, "1.2345E-300" keeps "…E-300" (six) and its mantissa
// is chopped to "1.23", giving "1.23…E-300". Text without an "E" loses its right end instead.
QString TResultField::Shown() const {
    const QString whole = text();
    const QFontMetrics metrics = fontMetrics();
    const int room = TextRoom(*this).width();
    if (metrics.horizontalAdvance(whole) <= room) return whole;
    const qsizetype e = whole.indexOf(QLatin1Char('E'));
    if (e < 0) return metrics.elidedText(whole, Qt::ElideRight, room);
    const QString exponent = QStringLiteral("…") + whole.mid(e);
    QString mantissa = whole.left(e);
    // One mantissa character stays even where the exponent alone fills the room.
    while (mantissa.size() > 1 && metrics.horizontalAdvance(mantissa + exponent) > room)
        mantissa.chop(1);
    return mantissa + exponent;
}

void TResultField::Update() {
    // Must be read before setToolTip below replaces it.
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
    // With the focus, QLineEdit paints its own cursor, selection and scrolled text; the code below
    // draws only the panel and the shortened text.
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

// A QLineEdit accepts the ShortcutOverride for Copy, and Qt then sends it the key instead of
// firing the shortcut. Ignoring the event and returning true from the filter keeps the field from
// claiming it. The type is tested first because the cast to QKeyEvent depends on it.
bool LeaveCopyToWindow(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!edit || !key->matches(QKeySequence::Copy) || edit->hasSelectedText()) return false;
    event->ignore();
    return true;
}

void TInputField::ShowReason(const QString& text) const {
    reason->setText(text);
    reason->setVisible(!text.isEmpty());
    // Starting from the application's palette, not the field's current one, drops the tint of an
    // earlier reason.
    QPalette palette = QApplication::palette(edit);
    if (!text.isEmpty()) palette.setColor(QPalette::Base, QColor(0xff, 0xe4, 0xe1));
    edit->setPalette(palette);
}

TInputField MakeInputField(const QString& label, const QString& text, QFormLayout* form,
                           QWidget* parent) {
    TInputField field;
    field.label = new QLabel(label, parent);
    field.edit = new QLineEdit(text, parent);
    field.reason = new QLabel(parent);
    field.reason->setWordWrap(true);
    field.label->setBuddy(field.edit);
    // The "&" only marks the label's shortcut letter, so it is not part of the spoken name.
    field.edit->setAccessibleName(QString(label).remove(QLatin1Char('&')));
    QPalette palette = field.reason->palette();
    palette.setColor(QPalette::WindowText, QColor(0xb0, 0x1c, 0x1c));
    field.reason->setPalette(palette);
    field.reason->hide();
    // The layout makes the field and its reason children of this box, so the form sees one widget
    // in the row.
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(field.edit);
    layout->addWidget(field.reason);
    form->addRow(field.label, box);
    return field;
}

}  // namespace chi2
