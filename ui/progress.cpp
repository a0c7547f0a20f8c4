#include "progress.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QCoreApplication>
#include <atomic>
#include <exception>
#include <thread>

#include "chi2/errors.h"
#include "chi2/fpu.h"

namespace chi2 {

TProgressBox::TProgressBox(QWidget* owner, const QString& caption, TIntegrationControl& control,
                           char separator)
    : QDialog(owner), control_(control), separator_(separator) {
    setWindowTitle(caption);
    // Modal by the input blocker below rather than by Qt: so the main window still takes its
    // close box, which cancels the calculation and ends the program.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("計算しています…"), this));
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 1000);
    layout->addWidget(bar_);
    times_ = new QLabel(this);
    layout->addWidget(times_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QString::fromUtf8("キャンセル"), this);
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &TProgressBox::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    clock_.start();
    Update();
}

void TProgressBox::Update() {
    const double fraction = control_.Fraction();
    bar_->setValue(static_cast<int>(fraction * 1000));
    // The locale's decimal separator, as every number the window shows.
    QString percent = QString::number(fraction * 100, 'f', 1);
    percent.replace(QLatin1Char('.'), QLatin1Char(separator_));
    bar_->setFormat(percent + QLatin1Char('%'));
    const double elapsed = clock_.elapsed() / 1000.0;
    QString text = QString::fromUtf8("経過 %1 秒").arg(elapsed, 0, 'f', 0);
    if (const double remaining = control_.RemainingSeconds(elapsed); remaining >= 0)
        text += QString::fromUtf8("　残り約 %1 秒").arg(remaining, 0, 'f', 0);
    times_->setText(text);
}

void TProgressBox::reject() {
    control_.Cancel();
    QDialog::reject();
}

namespace {

// Swallows the user's input to every window but the progress box while a calculation runs, as
// a modal box would: nothing is queued up to run once the calculation is over.
class TInputBlocker : public QObject {
public:
    TInputBlocker() { QCoreApplication::instance()->installEventFilter(this); }
    ~TInputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }
    QWidget* allowed = nullptr;

protected:
    // Input from the window system reaches a top-level QWindow first and only then its
    // widgets: both must pass for the progress box, neither for any other window.
    bool Allowed(QObject* receiver) const {
        if (!allowed) return false;
        if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window() == allowed;
        if (auto* window = qobject_cast<QWindow*>(receiver))
            return window == allowed->windowHandle();
        return false;
    }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: return !Allowed(receiver);
        default: return false;
        }
    }
};

}  // namespace

std::optional<std::string> RunWithProgress(QWidget* owner, const QString& caption,
                                           TIntegrationControl& control,
                                           const std::function<std::string()>& work, char separator,
                                           int show_after_ms) {
    std::optional<std::string> result;
    std::exception_ptr error;
    std::atomic<bool> done{false};
    TInputBlocker blocker;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            result = work();
        } catch (const ECancelled&) {
        } catch (...) {
            error = std::current_exception();
        }
        done.store(true, std::memory_order_release);
        // Wakes the waiting loop; the event goes with the loop if that is already gone.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    struct TJoin {
        std::thread& worker;
        TIntegrationControl& control;
        ~TJoin() {
            if (worker.joinable()) {
                control.Cancel();
                worker.join();
            }
        }
    } join{worker, control};

    // A program that is quitting ends its calculation too.
    const QMetaObject::Connection quitting =
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [&control] { control.Cancel(); });
    struct TDisconnect {
        QMetaObject::Connection connection;
        ~TDisconnect() { QObject::disconnect(connection); }
    } disconnect{quitting};

    // A short calculation ends before the box would appear.
    QTimer grace;
    grace.setSingleShot(true);
    QObject::connect(&grace, &QTimer::timeout, &loop, &QEventLoop::quit);
    grace.start(show_after_ms);
    loop.exec();

    if (!done.load(std::memory_order_acquire) && !control.cancelled.load()) {
        TProgressBox box(owner, caption, control, separator);
        blocker.allowed = &box;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &box, &TProgressBox::Update);
        tick.start(100);
        box.show();
        while (!done.load(std::memory_order_acquire)) loop.exec();  // the worker wakes it
    }
    worker.join();
    ClearFaults();  // the worker's faults were its own; its error is raised here
    if (error) std::rethrow_exception(error);
    return result;
}

}  // namespace chi2
