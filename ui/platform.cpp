/*
 * Provides the application object, its message boxes and the push button with its own key
 * handling. Exceptions from a wrapped handler (RunHandler) or from event delivery (notify) end in
 * ShowException, which resets the floating-point state and reports the text through
 * ShowMessageBox, after which the event loop goes on. Failures at startup have a separate box that
 * needs no TApplication.
 */
#include "platform.h"

#include <QKeyEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "calculate.h"
#include "chi2/errors.h"
#include "chi2/fpu.h"

namespace chi2 {

// "/opt/CHI2.Main" gives "Chi2": the directory goes, then everything from the first dot, then all
// but the first letter is lowered. Without a slash, lastIndexOf returns -1 and the whole text is
// the name.
QString ApplicationTitleFromPath(const QString& path) {
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name.left(255);
}

QString ErrorText(const std::exception& error) {
    return QString::fromStdString(ErrorDisplayText(error.what()));
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    title_ = ApplicationTitleFromPath(applicationFilePath());
    // The name labels the program's taskbar entry; no display name is set, so Qt appends
    // nothing to window titles.
    setApplicationName(title_);
}

TApplication* TApplication::Instance() {
    // Null when the running application is of another class; CurrentApplicationTitle and
    // RunHandler each have a way on for that case.
    return dynamic_cast<TApplication*>(QCoreApplication::instance());
}

bool InstallJapaneseQtTexts(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // Installing does not pass ownership, so the translator lives as a child of the application.
    return QCoreApplication::installTranslator(translator);
}

QString CurrentApplicationTitle() {
    if (TApplication* app = TApplication::Instance()) return app->Title();
    return QCoreApplication::applicationName();
}

// Qt does not support exceptions passing through its signal delivery, so a slot's body runs in
// here and they are caught before they reach it. Without a TApplication to show the error, it is
// rethrown unchanged.
void TApplication::RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        if (TApplication* app = Instance())
            app->ShowException(error);
        else
            throw;
    }
}

void TApplication::ShowException(const std::exception& error) {
    // The next calculation starts from clean settings, whatever the failed one left behind.
    ClearFaults();
    SetExtendedPrecision();
    // With no active window the owner is null, and the box is centred on the primary screen.
    ShowMessageBox(activeWindow(), ErrorText(error), title_, true);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
        // The event counts as handled, and the program carries on.
        return true;
    }
}

// Returns only when the box is closed; Esc does the same as OK.
void ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, bool error_icon) {
    QMessageBox box(error_icon ? QMessageBox::Critical : QMessageBox::NoIcon, caption, text,
                    QMessageBox::Ok, owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    // The size must be settled before the frame is measured for centring.
    box.adjustSize();
    if (QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = box.frameGeometry();
        frame.moveCenter(screen->geometry().center());
        box.move(frame.topLeft());
    }
    // The window that was active, and its control with the focus, get both back afterwards.
    const QPointer<QWidget> active = QApplication::activeWindow();
    // Both are read before exec, while the box has not yet taken the focus. A QPointer turns null
    // if its widget is deleted while the box runs its event loop, and the checks below then skip
    // it.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    box.exec();
    if (active) active->activateWindow();
    if (focus) focus->setFocus(Qt::ActiveWindowFocusReason);
}

void ShowFatalStartupError(const std::exception& error) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
    QString class_name =
        QString::fromLatin1(status == 0 && demangled ? demangled : typeid(error).name());
    // The demangled name is allocated with malloc and already copied into class_name; freeing null
    // is harmless.
    std::free(demangled);
    class_name = class_name.section(QStringLiteral("::"), -1);  // EOverflow, not chi2::EOverflow
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"),
                    class_name + QStringLiteral(": ") + ErrorText(error), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

TButton::TButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    // Otherwise a button in a dialog could become the default on its own; here only the focus
    // handlers below decide that.
    setAutoDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses only without Shift, Ctrl or Alt; never hand it on, as a default
        // button would take it with any modifier.
        if (modifiers == Qt::NoModifier) click();
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Up: {
        const bool forward = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
        QWidget* next = forward ? nextInFocusChain() : previousInFocusChain();
        // Skips widgets that Tab could not reach in this window. The focus chain is a ring, so the
        // walk ends at this button if no other qualifies.
        while (next != this &&
               !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus) &&
                 next->window() == window()))
            next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
    default: break;
    }
    QPushButton::keyPressEvent(event);
}

void TButton::focusInEvent(QFocusEvent* event) {
    // The default mark follows the focus: set on entry, taken away in focusOutEvent.
    setDefault(true);
    QPushButton::focusInEvent(event);
}

void TButton::focusOutEvent(QFocusEvent* event) {
    setDefault(false);
    QPushButton::focusOutEvent(event);
}

}  // namespace chi2
