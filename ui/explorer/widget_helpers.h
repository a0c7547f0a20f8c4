// Small pieces the distribution window's pages and picture share: text from the core's strings,
// a result shown by name in a read-only field, and what Ctrl+C does in a field.
#pragma once

#include <QString>
#include <string>

class QEvent;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;

namespace chi2 {

// The core's texts are UTF-8.
inline QString Text(const std::string& s) { return QString::fromStdString(s); }

// A result: its name, and its value in a read-only field, which Tab reaches so that the value
// can be selected and read.
struct TResultRow {
    QLabel* name = nullptr;
    QLineEdit* value = nullptr;

    void Show(bool shown) const;
};

// The label is the field's buddy, so that the field is known by its name.
TResultRow MakeResultRow(const QString& name, QWidget* parent);

// For a page's event filter on its fields: Ctrl+C in a field copies its selection; with
// nothing selected the field would copy nothing, so the window's Ctrl+C takes it and copies
// the page's results. True where the event is the window's.
bool LeaveCopyToWindow(QObject* watched, QEvent* event);

}  // namespace chi2
