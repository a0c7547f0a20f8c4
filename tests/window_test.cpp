// The window on Qt's offscreen platform: start state, keyboard, the calculate and close
// commands, the message boxes, the title rule and the scaling.
#include <algorithm>
#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cfenv>
#include <functional>
#include <memory>

#include "calculate.h"
#include "chi2/chisquare.h"
#include "form1.h"
#include "layout.h"
#include "platform.h"
#include "progress.h"

using namespace chi2;

namespace {

// The label's text at the start. Tests also use it as the sign that no calculation has written a
// result yet.
const QString kInstruction =
    QString::fromUtf8("Chi-2乗に値を設定して計算ボタンをクリックして下さい");

// What a modal message box showed before it was closed.
// Makes the window's calculations call the integrand everywhere, so that a large x runs long.
struct TPlainOrder {
    // The variable is set for the life of the object. The destructor removes it even when a failed
    // check returns early, so the tests that follow run in the usual order.
    TPlainOrder() { qputenv("CHI2_PLAIN_ORDER", "1"); }
    ~TPlainOrder() { qunsetenv("CHI2_PLAIN_ORDER"); }
};

// A copy of the box's contents, since the box itself is closed by the time a test looks at them.
// `shown` stays false if no box came.
struct TSeenBox {
    bool shown = false;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Waits for the next modal message box, records it and closes it with `key`.
void CloseNextBox(TSeenBox* seen, Qt::Key key = Qt::Key_Return) {
    // Call this before the click that opens the box: that click does not return until the box is
    // closed, and the timer fires inside the box's own event loop. `seen` is kept as a pointer and
    // must live until then.
    QTimer::singleShot(0, [seen, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // The search starts again until a box appears, so arm it only where one is expected.
            CloseNextBox(seen, key);  // not open yet: look again on the next turn of the loop
            return;
        }
        seen->shown = true;
        seen->text = box->text();
        seen->title = box->windowTitle();
        seen->icon = box->icon();
        for (QAbstractButton* b : box->buttons()) seen->buttons << b->text();
        // The key ends the box's event loop, so everything has to be recorded before it is sent.
        QTest::keyClick(box, key);
    });
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, with init and cleanup around
// each test and each data row; a slot ending in _data supplies the rows for the test of the same
// name. The helpers in the first private section are not slots and are not run.
class WindowTest : public QObject {
    Q_OBJECT

private:
    // A new window for each test and data row, so no text, focus or result carries over.
    std::unique_ptr<TForm1> form;

    // Sets the texts directly, without key events, and leaves the focus where it is.
    void Type(const QString& x, const QString& df) {
        form->Edit1->setText(x);
        form->DFEdit->setText(df);
    }
    int T() const { return form->MeasuredTextHeight(); }

private slots:
    // The fixed 96 pixels per inch make the expected positions independent of the screen. The wait
    // is needed because key events go to the focus widget, which exists only in an active window.
    void init() {
        form = std::make_unique<TForm1>(nullptr, 96);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // Also runs after a failed check, so the window is gone before the next init.
    void cleanup() { form.reset(); }

    void startState() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(form->frameGeometry(), QRect(192, 107, 529, 311));  // no frame offscreen
        QCOMPARE(form->MsgLabel->text(), kInstruction);
        QVERIFY(form->Edit1->text().isEmpty());
        QVERIFY(form->DFEdit->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), form->Edit1);
        QCOMPARE(form->CalcButton->text(), QString::fromUtf8("計\u3000算"));
        QCOMPARE(form->CloseButton->text(), QString::fromUtf8("閉じる"));
        QCOMPARE(form->Label2->text(), QString::fromUtf8("Chi-2乗 = "));
        QCOMPARE(form->Label1->text(), QStringLiteral("df = "));
        // Controls where the layout, scaled by the measured line height, puts them.
        const TFormLayout& layout = Form1Layout();
        for (const TControlLayout& c : layout.controls) {
            // The controls are found by object name, so these names must match the layout's.
            auto* w = form->findChild<QWidget*>(QString::fromUtf8(c.name));
            QVERIFY2(w, c.name);
            // Expected positions follow the measured line height, so they hold for whichever font
            // is installed. The scaling test checks ScaleControl itself against fixed numbers.
            const TScaledControl s = ScaleControl(layout, c, 96, T());
            QCOMPARE(w->pos(), QPoint(s.left, s.top));
            if (c.kind == TControlKind::Button) QCOMPARE(w->size(), QSize(s.width, s.height));
            // An edit box takes its width from the layout but its height from its font. Labels are
            // checked by position alone, as their size follows the text.
            if (c.kind == TControlKind::Edit) {
                QCOMPARE(w->width(), s.width);
                QCOMPARE(w->height(), EditHeight(w->font()));
                // The layout's font heights are negative pixel sizes (-19 means 19 pixels), hence
                // the sign.
                QCOMPARE(w->font().pixelSize(), -s.font_height);
            }
        }
    }

    void japaneseFace() {
        // The layout's typeface resolves to a Japanese font, never to boxes.
        const QFontInfo info(form->MsgLabel->font());
        QVERIFY2(QFontDatabase::families(QFontDatabase::Japanese).contains(info.family()),
                 qPrintable(info.family()));
        const TFormLayout& layout = Form1Layout();
        // Relies on the label being the first control in the layout.
        QCOMPARE(form->MsgLabel->font().pixelSize(),
                 -ScaleControl(layout, layout.controls[0], 96, T()).font_height);
        QCOMPARE(form->CalcButton->font().pixelSize(), 12);
    }

    void tabCycle() {
        // The starting control stands at both ends, so the same array serves the walk forward and
        // the walk back and shows that the cycle closes.
        QWidget* order[] = {form->Edit1, form->CalcButton, form->CloseButton, form->DFEdit,
                            form->Edit1};
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i + 1]);
        }
        for (int i = 4; i > 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), order[i - 1]);
        }
        // The walk back ended in Edit1; Ctrl+Tab must not move the focus from there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), form->Edit1);
    }

    // From the buttons the arrows follow the Tab order, forward with Right and Down, back with
    // Left and Up. In an edit box they belong to the cursor and must not change the focus.
    void arrowsMoveFocusFromButtons_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("CalcButton Right") << "CalcButton" << int(Qt::Key_Right) << "CloseButton";
        QTest::newRow("CalcButton Down") << "CalcButton" << int(Qt::Key_Down) << "CloseButton";
        QTest::newRow("CalcButton Left") << "CalcButton" << int(Qt::Key_Left) << "Edit1";
        QTest::newRow("CalcButton Up") << "CalcButton" << int(Qt::Key_Up) << "Edit1";
        QTest::newRow("CloseButton Right") << "CloseButton" << int(Qt::Key_Right) << "DFEdit";
        QTest::newRow("Edit1 Right stays") << "Edit1" << int(Qt::Key_Right) << "Edit1";
        QTest::newRow("DFEdit Down stays") << "DFEdit" << int(Qt::Key_Down) << "DFEdit";
    }
    void arrowsMoveFocusFromButtons() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        form->findChild<QWidget*>(from)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
    }

    // Entering an edit box by keyboard selects its whole text, so typing replaces it. Both ways in
    // are covered: Shift+Tab into Edit1 and an arrow key into DFEdit.
    void keyboardEntrySelectsText() {
        Type("3.84", "12");
        form->CalcButton->setFocus();
        QTest::keyClick(form->CalcButton, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(form->Edit1->selectedText(), QStringLiteral("3.84"));
        form->CloseButton->setFocus();
        QTest::keyClick(form->CloseButton, Qt::Key_Right);
        QCOMPARE(form->DFEdit->selectedText(), QStringLiteral("12"));
    }

    // `calculates` and `closes` are the two visible effects, and the rows with both false matter
    // as much: neither Enter in an edit box nor Esc anywhere may trigger a button.
    void keysThatRunCommands_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("calculates");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter in Edit1") << "Edit1" << int(Qt::Key_Return) << 0 << false << false;
        QTest::newRow("Enter in DFEdit") << "DFEdit" << int(Qt::Key_Return) << 0 << false << false;
        QTest::newRow("Esc in Edit1") << "Edit1" << int(Qt::Key_Escape) << 0 << false << false;
        QTest::newRow("Esc on CalcButton")
            << "CalcButton" << int(Qt::Key_Escape) << 0 << false << false;
        QTest::newRow("Esc on CloseButton")
            << "CloseButton" << int(Qt::Key_Escape) << 0 << false << false;
        QTest::newRow("Enter on CalcButton")
            << "CalcButton" << int(Qt::Key_Return) << 0 << true << false;
        // The keypad's Enter arrives with a modifier of its own, which must not block the button
        // as Shift and Ctrl do in the rows below.
        QTest::newRow("keypad Enter on CalcButton")
            << "CalcButton" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << false;
        QTest::newRow("Space on CalcButton")
            << "CalcButton" << int(Qt::Key_Space) << 0 << true << false;
        QTest::newRow("Shift+Enter on CalcButton")
            << "CalcButton" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << false;
        QTest::newRow("Ctrl+Enter on CalcButton")
            << "CalcButton" << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << false;
        QTest::newRow("F1 on CalcButton") << "CalcButton" << int(Qt::Key_F1) << 0 << false << false;
        QTest::newRow("Enter on CloseButton")
            << "CloseButton" << int(Qt::Key_Return) << 0 << false << true;
        QTest::newRow("Space on CloseButton")
            << "CloseButton" << int(Qt::Key_Space) << 0 << false << true;
    }
    void keysThatRunCommands() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, calculates);
        QFETCH(bool, closes);
        // Valid input, so that a calculation, wanted or not, is sure to change the label.
        Type("3.84", "1");
        form->findChild<QWidget*>(focus)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form->MsgLabel->text() != kInstruction, calculates);
        QCOMPARE(!form->isVisible(), closes);
    }

    void calculationSetsTheLabel_data() {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("df");
        QTest::addColumn<QString>("line");
        QTest::newRow("3.84 1") << "3.84"
                                << "1"
                                << "     P(X2 < 3.84) = 0.94996";
        // The degrees of freedom may be hexadecimal: 0x10 is 16, and the probability falls to
        // 0.00085.
        QTest::newRow("3.84 0x10") << "3.84"
                                   << "0x10"
                                   << "     P(X2 < 3.84) = 0.00085";
        // The line shows the parsed number, not the typed text: ".5" comes out as 0.5. With 1 df
        // the probability is erf(√(x/2)), here erf(0.5) = 0.52050.
        QTest::newRow(".5 001") << ".5"
                                << "001"
                                << "     P(X2 < 0.5) = 0.52050";
        QTest::newRow("1E-5 1") << "1E-5"
                                << "1"
                                << "     P(X2 < 1E-5) = 0.00252";
    }
    void calculationSetsTheLabel() {
        QFETCH(QString, x);
        QFETCH(QString, df);
        QFETCH(QString, line);
        Type(x, df);
        // Taken while the long instruction is still shown; the result is shorter, so the label
        // must shrink from its right edge only.
        const int left = form->MsgLabel->x();
        const int width = form->MsgLabel->width();
        QTest::mouseClick(form->CalcButton, Qt::LeftButton);
        QCOMPARE(form->MsgLabel->text(), line);
        QCOMPARE(form->MsgLabel->x(), left);  // left edge fixed, width follows the text
        QVERIFY(form->MsgLabel->width() < width);
        // The edit boxes keep what was typed, such as "001" or "0x10", though the calculation
        // reads it as a number.
        QCOMPARE(form->Edit1->text(), x);
        QCOMPARE(form->DFEdit->text(), df);
        QCOMPARE(QApplication::focusWidget(), form->CalcButton);
    }

    void rejectionShowsTheBoxAndKeepsTheLabel_data() {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("df");
        QTest::addColumn<int>("closeKey");
        QTest::newRow("0 1, Enter") << "0"
                                    << "1" << int(Qt::Key_Return);
        QTest::newRow("abc -5, Esc") << "abc"
                                     << "-5" << int(Qt::Key_Escape);
        QTest::newRow("3.84 0, Enter") << "3.84"
                                       << "0" << int(Qt::Key_Return);
        // A full-width digit is not accepted as a number, though it looks like one.
        QTest::newRow("full-width one, Esc")
            << QString::fromUtf8("１") << "1" << int(Qt::Key_Escape);
    }
    void rejectionShowsTheBoxAndKeepsTheLabel() {
        QFETCH(QString, x);
        QFETCH(QString, df);
        QFETCH(int, closeKey);
        // A valid calculation first, so that the label holds a result which the rejection could
        // wrongly replace.
        Type("3.84", "1");
        QTest::mouseClick(form->CalcButton, Qt::LeftButton);
        const QString before = form->MsgLabel->text();
        Type(x, df);
        TSeenBox seen;
        CloseNextBox(&seen, Qt::Key(closeKey));
        QTest::mouseClick(form->CalcButton, Qt::LeftButton);
        QVERIFY(seen.shown);
        // One message serves all rejections, whichever of the two boxes is at fault.
        QCOMPARE(seen.text, QString::fromUtf8(RejectionMessage));
        QCOMPARE(seen.title, QStringLiteral("window_test"));
        // Rejected input shows no icon; errors during the computation show the critical one.
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(form->MsgLabel->text(), before);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void computationErrorReachesTheDefaultErrorDisplay() {
        Type("3.84", "1");
        QTest::mouseClick(form->CalcButton, Qt::LeftButton);
        const QString before = form->MsgLabel->text();
        // Both values pass the input check; the overflow arises only in the computation.
        Type("1", "3212");
        TSeenBox seen;
        CloseNextBox(&seen);
        QTest::mouseClick(form->CalcButton, Qt::LeftButton);
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, QStringLiteral("Floating point overflow."));
        QCOMPARE(seen.title, QStringLiteral("window_test"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(form->MsgLabel->text(), before);
        // The degrees of freedom are stored before the computation starts, so they keep the new
        // value although the label keeps the old result.
        QCOMPARE(DegreesOfFreedom, 3212);
        // The error must leave no floating-point flags raised, or a later check of the flags would
        // see this failure again.
        QCOMPARE(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
        // The focus returns through the event loop after the box has closed, so the comparison is
        // retried for a while.
        QTRY_COMPARE(QApplication::focusWidget(), form->CalcButton);
        // The window goes on working.
        Type("3.84", "2");
        QTest::mouseClick(form->CalcButton, Qt::LeftButton);
        QCOMPARE(form->MsgLabel->text(), QStringLiteral("     P(X2 < 3.84) = 0.85339"));
    }

    void scrollBarsFollowTheControlsExtent() {
        auto* area = form->findChild<QScrollArea*>();
        auto overflows = [&] {
            // right() is the last pixel inside the label, x + width - 1, so a label ends beyond a
            // viewport of 529 pixels as soon as right() reaches 529.
            return form->MsgLabel->geometry().right() >= area->viewport()->width();
        };
        // Whether the instruction fits depends on the installed font, so the scroll bar is
        // compared with the geometry, not with a fixed answer.
        QCOMPARE(area->horizontalScrollBar()->isVisible(), overflows());
        Type("3.84", "1");
        QTest::mouseClick(form->CalcButton, Qt::LeftButton);
        QVERIFY(!overflows());
        QTRY_VERIFY(!area->horizontalScrollBar()->isVisible());
    }

    void separatorFollowsTheLocaleChangeEvent() {
        QTemporaryDir dir;
        // Builds a locale with a decimal comma in a temporary directory, so the test does not
        // depend on the locales installed; without the tool it is skipped.
        if (QProcess::execute("localedef",
                              {"-i", "de_DE", "-f", "UTF-8", dir.path() + "/de_DE.UTF-8"}) != 0)
            QSKIP("localedef cannot build a locale with a decimal comma here");
        const QByteArray saved_all = qgetenv("LC_ALL"), saved_numeric = qgetenv("LC_NUMERIC");
        // LC_ALL outranks LC_NUMERIC and would hide the value set below.
        qunsetenv("LC_ALL");
        qputenv("LOCPATH", dir.path().toLocal8Bit());
        qputenv("LC_NUMERIC", "de_DE.UTF-8");
        QEvent change(QEvent::LocaleChange);
        // sendEvent delivers at once, so the window has handled the change before the environment
        // is put back.
        QApplication::sendEvent(form.get(), &change);
        // Kept in a variable so that the environment is restored before the first comparison: a
        // failing QCOMPARE returns from the test at once and would leave the changed locale to
        // later tests.
        const char separator = form->DecimalSeparator();
        qunsetenv("LOCPATH");
        qputenv("LC_ALL", saved_all);
        qputenv("LC_NUMERIC", saved_numeric);
        QCOMPARE(separator, ',');
        Type("3,84", "1");
        QTest::mouseClick(form->CalcButton, Qt::LeftButton);
        QCOMPARE(form->MsgLabel->text(), QStringLiteral("     P(X2 < 3,84) = 0,94996"));
        // The same event under the restored environment brings the point back. This needs a
        // starting locale that uses a decimal point.
        QApplication::sendEvent(form.get(), &change);
        QCOMPARE(form->DecimalSeparator(), '.');
    }

    // x = 1e9 with 2 df takes billions of rule applications in the plain order: long enough
    // to be cancelled (TPlainOrder).
    void longCalculationShowsProgressAndCancels_data() {
        QTest::addColumn<int>("cancelKey");  // 0: click the Cancel button
        QTest::newRow("Cancel button") << 0;
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void longCalculationShowsProgressAndCancels() {
        QFETCH(int, cancelKey);
        Type("3.84", "1");
        QTest::mouseClick(form->CalcButton, Qt::LeftButton);
        const QString before = form->MsgLabel->text();
        // Set only after the short calculation above has given the label a result to keep.
        TPlainOrder plain;
        Type("1e9", "2");
        QString title;
        bool had_bar = false, input_swallowed = false;
        QElapsedTimer clock;
        clock.start();
        // Stays -1 if no progress box is ever seen, which fails the check for 250 ms below.
        qint64 shown_after = -1;
        // Meanwhile a click on Calculate with other input must neither run nor wait to run.
        QTimer::singleShot(100, [&] {
            // Runs while the click at the end of the setup is still inside its calculation, and
            // before the box is due. setText takes effect, but the click must be swallowed, or the
            // label would change.
            form->Edit1->setText("3.84");
            QTest::mouseClick(form->CalcButton, Qt::LeftButton);
            input_swallowed = form->MsgLabel->text() == before;
        });
        // Looks for the box every 20 ms. It is a std::function so that it can schedule itself by
        // name; capturing locals by reference works because the click that starts the calculation
        // returns only when that has ended.
        std::function<void()> look = [&] {
            auto* box = FindProgressBox();
            if (!box) {
                QTimer::singleShot(20, look);
                return;
            }
            shown_after = clock.elapsed();
            title = box->windowTitle();
            had_bar = box->findChild<QProgressBar*>() != nullptr;
            // Lets the box stand for a moment before cancelling. `box` is captured by value, as it
            // is a local of `look` and gone when this timer fires.
            QTimer::singleShot(300, [box, cancelKey] {
                if (cancelKey)
                    QTest::keyClick(box, Qt::Key(cancelKey));
                else
                    QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
            });
        };
        QTimer::singleShot(0, look);
        QTest::mouseClick(form->CalcButton, Qt::LeftButton);
        // The box must hold back for the first quarter of a second, so that short calculations do
        // not flash one.
        QVERIFY(shown_after >= 250);
        QCOMPARE(title, QStringLiteral("window_test"));
        QVERIFY(had_bar);
        QVERIFY(input_swallowed);
        QCOMPARE(form->MsgLabel->text(), before);  // cancelled: nothing changes
        // Cancelling does not take back the degrees of freedom, which were stored before the
        // calculation began.
        QCOMPARE(DegreesOfFreedom, 2);
        QVERIFY(!form->RunningCalculation());
        // Lets the event loop turn, so that a click still waiting in the queue would be delivered
        // and show in the label.
        QTest::qWait(50);
        QCOMPARE(form->MsgLabel->text(), before);  // and no click was kept for later
        // The window still works.
        Type("3.84", "2");
        QTest::mouseClick(form->CalcButton, Qt::LeftButton);
        // With 2 df the probability is 1 - e^(-x/2): 1 - e^(-1.92) = 0.85339.
        QCOMPARE(form->MsgLabel->text(), QStringLiteral("     P(X2 < 3.84) = 0.85339"));
    }

    // Qt Test takes only slots that return void as tests, so this helper is not run as one. Hidden
    // boxes are passed over, which lets a test also use it to show that the box has gone.
    static TProgressBox* FindProgressBox() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = dynamic_cast<TProgressBox*>(w); box && box->isVisible()) return box;
        return nullptr;
    }

    void closingTheWindowUnderTheProgressBoxCancels() {
        TPlainOrder plain;
        Type("1e9", "2");
        bool box_seen = false;
        std::function<void()> look = [&] {
            if (!FindProgressBox()) {
                QTimer::singleShot(20, look);
                return;
            }
            box_seen = true;
            // Called from a timer while the click below is still waiting for its calculation, so
            // the close must end the calculation, the box and the window together.
            form->close();  // as the window's close box does
        };
        QTimer::singleShot(0, look);
        QTest::mouseClick(form->CalcButton, Qt::LeftButton);
        QVERIFY(box_seen);
        QVERIFY(!form->isVisible());
        QVERIFY(!FindProgressBox());
        QCOMPARE(form->MsgLabel->text(), kInstruction);
    }

    void closingTheWindowCancelsTheCalculation() {
        TPlainOrder plain;
        Type("1e9", "2");
        // 100 ms is before the progress box appears, so this covers the close that reaches the
        // window itself during a calculation.
        QTimer::singleShot(100, [&] { form->close(); });
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(form->CalcButton, Qt::LeftButton);
        // Far less than the full calculation would take in the plain order, so passing means that
        // it really was broken off.
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->MsgLabel->text(), kInstruction);
    }

    // Far beyond 2^63, where pieces of width 1 can no longer be halved: answered at once.
    void hugeXIsAnsweredAtOnce() {
        // 2^63 is about 9.2e18, so 1e20 lies some eleven times beyond it. The usual order is in
        // force here, not the plain one.
        Type("1e20", "2");
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(form->CalcButton, Qt::LeftButton);
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(form->MsgLabel->text(), QString("     P(X2 < 1E20) = 1.00000"));
    }

    void computationErrorAfterTheProgressBox() {
        // Refused by the bound at once: through the default error display, no progress box.
        TPlainOrder plain;
        // Even in the plain order 1e9 is let through and runs long, while 1e13 is turned down
        // before any work starts.
        Type("1e13", "2");
        TSeenBox seen;
        CloseNextBox(&seen);
        QTest::mouseClick(form->CalcButton, Qt::LeftButton);
        QVERIFY(seen.shown);
        // Only the beginning and the final full stop are fixed; the text between them is left
        // open.
        QVERIFY2(seen.text.startsWith("The value is too large to compute"), qPrintable(seen.text));
        QVERIFY(seen.text.endsWith("."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(form->MsgLabel->text(), kInstruction);
    }

    // The progress box writes its percentage with the locale's separator, as the window does,
    // and the edit boxes carry their captions' names for screen readers.
    void progressPercentageUsesTheSeparatorAndEditsHaveNames() {
        TIntegrationControl control;
        // 39 of 1000 rules is 3.9 per cent. The boxes are never shown: the text has to be right as
        // soon as they are constructed.
        control.rules_expected = 1000;
        control.rules_done = 39;
        TProgressBox comma(form.get(), QStringLiteral("t"), control, ',');
        QCOMPARE(comma.findChild<QProgressBar*>()->text(), QStringLiteral("3,9%"));
        TProgressBox point(form.get(), QStringLiteral("t"), control, '.');
        QCOMPARE(point.findChild<QProgressBar*>()->text(), QStringLiteral("3.9%"));
        // The numbering crosses over: Label2 is the caption of Edit1, and Label1 that of DFEdit.
        QCOMPARE(form->Edit1->accessibleName(), form->Label2->text());
        QCOMPARE(form->DFEdit->accessibleName(), form->Label1->text());
    }

    void closeButtonClosesAtOnce() {
        QTest::mouseClick(form->CloseButton, Qt::LeftButton);
        QVERIFY(!form->isVisible());
    }

    void closeRequestNeedsNoConfirmation() {
        // close() returns true only when the window accepted the request, so a question that held
        // it back would show here.
        QVERIFY(form->close());  // as from the close box or Alt+F4
        QVERIFY(!form->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void fatalStartupErrorBox() {
        TSeenBox seen;
        // Armed first, because the call below returns only after its box has been closed.
        CloseNextBox(&seen);
        ShowFatalStartupError(EOverflow());
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QStringLiteral("Application Error"));
        // This box puts the error's class name before the message, unlike the one shown for errors
        // during a calculation.
        QCOMPARE(seen.text, QStringLiteral("EOverflow: Floating point overflow."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    }

    // The rows fix the rule: take the last part of the path, cut it at its first dot, keep the
    // first character and put the rest in lower case. "calc.beta.exe" thus gives "calc", and
    // ".hidden", cut at its start, gives an empty title.
    void titleRule_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("STATCALC.EXE") << "C:/APPS/STATCALC.EXE"
                                      << "Statcalc";
        QTest::newRow("chi2.tool.exe") << "chi2.tool.exe"
                                       << "chi2";
        QTest::newRow("ChiSquare.exe") << "ChiSquare.exe"
                                       << "Chisquare";
        QTest::newRow("calc.beta.exe") << "/opt/calc.beta.exe"
                                       << "calc";
        QTest::newRow("chi2calc") << "/work/build/bin/chi2calc"
                                  << "chi2calc";
        QTest::newRow("dotfile") << "/bin/.hidden"
                                 << "";
        QTest::newRow("Japanese") << QString::fromUtf8("/bin/カイ二乗ABC")
                                  << QString::fromUtf8("カイ二乗abc");
        // The title is limited to 255 characters: of 300 letters the first stays a capital and 254
        // follow in lower case.
        QTest::newRow("long") << "/bin/" + QString(300, QLatin1Char('A'))
                              << "A" + QString(254, QLatin1Char('a'));
    }
    void titleRule() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitleFromPath(path), title);
    }

    void scaling_data() {
        QTest::addColumn<int>("ppi");
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("fontHeight");
        // With 96 pixels per inch and a line height of 12 the layout's own numbers come out
        // unchanged.
        QTest::newRow("96 12 CalcButton unchanged")
            << 96 << 12 << "CalcButton" << QRect(104, 216, 75, 25) << 0;
        QTest::newRow("96 12 Edit1 unchanged")
            << 96 << 12 << "Edit1" << QRect(240, 112, 121, 27) << -19;
        // The factor is 15/12 = 1.25: 104 becomes 130, 216 becomes 270, and the size 75 × 25 gives
        // 93.75 × 31.25, rounded to 94 × 31.
        QTest::newRow("120 15 CalcButton")
            << 120 << 15 << "CalcButton" << QRect(130, 270, 94, 31) << 0;
        QTest::newRow("120 15 DFEdit") << 120 << 15 << "DFEdit" << QRect(300, 200, 121, 34) << -23;
        // The resolution stays at 96 and only the line height differs, so this row shows that the
        // line height alone already changes the result.
        QTest::newRow("96 13 MsgLabel") << 96 << 13 << "MsgLabel" << QRect(69, 52, 468, 21) << -20;
    }
    void scaling() {
        QFETCH(int, ppi);
        QFETCH(int, textHeight);
        QFETCH(QString, control);
        QFETCH(QRect, rect);
        QFETCH(int, fontHeight);
        const TFormLayout& layout = Form1Layout();
        for (const TControlLayout& c : layout.controls) {
            if (control != QLatin1String(c.name)) continue;
            const TScaledControl s = ScaleControl(layout, c, ppi, textHeight);
            QCOMPARE(QRect(s.left, s.top, s.width, s.height), rect);
            QCOMPARE(s.font_height, fontHeight);
        }
        QCOMPARE(ScaledWindowFontHeight(layout, 96), -12);
        // 12 · 120/96 = 15, with the sign kept negative.
        QCOMPARE(ScaledWindowFontHeight(layout, 120), -15);
        // Halves round away from zero: 2.5 gives 3, -2.5 gives -3, and 21/-2 = -10.5 gives -11.
        QCOMPARE(MulDiv(5, 1, 2), 3);
        QCOMPARE(MulDiv(-5, 1, 2), -3);
        QCOMPARE(MulDiv(7, 3, -2), -11);
    }

    void largeScreenGetsScrollBars() {
        // At 144 pixels per inch the controls grow by half and leave the 529 × 311 window.
        TForm1 big(nullptr, 144);
        // A second window beside the one from init. It needs no keyboard input, so waiting until
        // it is exposed is enough.
        big.show();
        QVERIFY(QTest::qWaitForWindowExposed(&big));
        QCOMPARE(big.frameGeometry(), QRect(192, 107, 529, 311));
        auto* area = big.findChild<QScrollArea*>();
        QVERIFY(area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible());
        // The button's top of 216 in the layout grows to about 324, below the lower edge of the
        // window, so it can be reached only by scrolling.
        QVERIFY(big.CalcButton->y() > 300);
    }

    // Last, as it changes Qt's own texts for the rest of the run: the edit boxes' context menu
    // and the like speak Japanese like the window.
    void qtOwnTextsInJapanese() {
        QVERIFY(InstallJapaneseQtTexts(*qobject_cast<QApplication*>(QCoreApplication::instance())));
        const QString undo = QCoreApplication::translate("QLineEdit", "&Undo");
        QVERIFY2(undo != QStringLiteral("&Undo"), qPrintable(undo));
        // Hiragana, katakana and the common kanji all lie above U+3000, so one such character
        // shows that the text is Japanese and not merely different.
        QVERIFY(
            std::any_of(undo.begin(), undo.end(), [](QChar c) { return c.unicode() > 0x3000; }));
    }
};

int main(int argc, char** argv) {
    // Has to come before the application object, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    // Done before the first window is made in init, so that the window's fonts are already
    // resolved with the substitutes.
    InstallFontSubstitutes();
    WindowTest test;
    // qExec returns the number of failed tests, so the exit code is 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
