// Small pieces the distribution window's pages and picture share: text from the core's strings,
// a result shown by name in a read-only field, and what Ctrl+C does in a field.
#pragma once

#include <QLineEdit>
#include <QString>
#include <string>

class QEvent;
class QFormLayout;
class QLabel;
class QObject;
class QWidget;

namespace chi2 {

// The core's texts are UTF-8.
inline QString Text(const std::string& s) { return QString::fromStdString(s); }

// A read-only field for a result of fixed width. A number too long for it (an exponent of many
// digits, 17 digits) is drawn shortened, its mantissa's last digits giving way to "…" and its
// exponent kept: "4.5812922930…E-2171472415"; the whole value stays the field's text, for the
// tooltip, a screen reader, a selection and Copy, and is drawn whole while the field has the
// focus (where it scrolls as any field).
class TResultField : public QLineEdit {
    Q_OBJECT

public:
    explicit TResultField(QWidget* parent = nullptr);
    // The text as drawn without the focus.
    QString Shown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Update();
    QString shown_;  // Shown() at the last change of text or size
};

// A result: its name, and its value in a read-only field, which Tab reaches so that the value
// can be selected and read.
struct TResultRow {
    QLabel* name = nullptr;
    TResultField* value = nullptr;

    void Show(bool shown) const;
};

// The label is the field's buddy, so that the field is known by its name.
TResultRow MakeResultRow(const QString& name, QWidget* parent);

// An input of a page: its label, the field, and under it the reason it is refused, hidden
// while there is none.
struct TInputField {
    QLabel* label = nullptr;
    QLineEdit* edit = nullptr;
    QLabel* reason = nullptr;

    // The reason shown under the field and the field tinted; an empty one clears both.
    void ShowReason(const QString& text) const;
};

// A row of the form: the label, the buddy of the field (and the field's accessible name, Qt
// not finding a label that is not the field's sibling), the field and its reason in a box.
TInputField MakeInputField(const QString& label, const QString& text, QFormLayout* form,
                           QWidget* parent);

// For a page's event filter on its fields: Ctrl+C in a field copies its selection; with
// nothing selected the field would copy nothing, so the window's Ctrl+C takes it and copies
// the page's results. True where the event is the window's.
bool LeaveCopyToWindow(QObject* watched, QEvent* event);

}  // namespace chi2
