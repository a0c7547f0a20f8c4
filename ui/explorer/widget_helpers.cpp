#include "widget_helpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace chi2 {

void TResultRow::Show(bool shown) const {
    name->setVisible(shown);
    value->setVisible(shown);
}

TResultRow MakeResultRow(const QString& name, QWidget* parent) {
    TResultRow row;
    row.name = new QLabel(name, parent);
    row.value = new QLineEdit(parent);
    row.value->setReadOnly(true);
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
