// The thin layer of ours over Qt that the window relies on: the application object with its
// title and default error display, the message boxes, and push buttons that behave as the
// calculator's users expect (Enter and Space press the focused button, arrows move the focus).
#pragma once

#include <QApplication>
#include <QPushButton>
#include <QString>
#include <exception>
#include <functional>

namespace chi2 {

// The application title from the program file's path: the name without its directory, cut at
// its first ".", every character after the first lower-cased, at most 255 characters
// ("/usr/bin/STATCALC.EXE" gives "Statcalc", "chi2.tool.exe" gives "chi2": the first
// character keeps its case).
QString ApplicationTitleFromPath(const QString& path);

// The text the default error display shows for an error.
QString ErrorText(const std::exception& error);

class TApplication : public QApplication {
public:
    // The title is derived from the running program file.
    TApplication(int& argc, char** argv);

    const QString& Title() const { return title_; }

    // The running TApplication; null when the application object is of another class.
    static TApplication* Instance();

    // Runs an event handler; an error escaping it goes to the default error display.
    static void RunHandler(const std::function<void()>& handler);

    // The default error display: floating-point state reset, then a modal box with the error
    // icon, the application title as caption, the message with its full stop and one OK.
    void ShowException(const std::exception& error);

    // Errors escaping an event handler that did not go through RunHandler end up here.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QString title_;
};

// Loads Qt's own Japanese texts (the edit boxes' context menu and the like), as the window is
// Japanese whatever the locale. False where the translation is not installed.
bool InstallJapaneseQtTexts(QApplication& app);

// The title used for message boxes: the TApplication's, else the application name.
QString CurrentApplicationTitle();

// A modal message box over the program's windows, in the middle of the screen, with a single
// "OK" button that Enter, Esc and the close box all close. Returns when it has been closed.
void ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, bool error_icon);

// The fatal start-up error box: caption "Application Error", the error's class and message.
void ShowFatalStartupError(const std::exception& error);

// A push button: Enter (without Shift, Ctrl or Alt) or Space presses it when it has the focus,
// Right/Down and Left/Up move the focus along the tab order, and it is drawn as the default
// button while it has the focus.
class TButton : public QPushButton {
public:
    TButton(const QString& text, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace chi2
