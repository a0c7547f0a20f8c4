// Long calculations off the GUI thread, with a progress box and a way to cancel.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <optional>
#include <string>

#include "chi2/integrand.h"

class QLabel;
class QProgressBar;

namespace chi2 {

// The box shown while a calculation runs: a progress bar, the elapsed and the estimated
// remaining time, and a Cancel button. Cancel, Esc and the close box all cancel. While it is
// up no other window of the program takes input, but the main window can still be closed.
class TProgressBox : public QDialog {
public:
    TProgressBox(QWidget* owner, const QString& caption, TIntegrationControl& control,
                 char separator = '.');

    // Reads the progress the calculation has reported.
    void Update();

protected:
    void reject() override;  // Esc and the close box

private:
    TIntegrationControl& control_;
    char separator_;  // the locale's, for the percentage
    QElapsedTimer clock_;
    QProgressBar* bar_;
    QLabel* times_;
};

// Runs `work` on a thread of its own. Meanwhile the program's windows repaint but take no input;
// if the work has not finished after `show_after_ms`, the progress box appears. Returns the
// work's result, no value when it was cancelled (ECancelled), and rethrows any other error.
std::optional<std::string> RunWithProgress(QWidget* owner, const QString& caption,
                                           TIntegrationControl& control,
                                           const std::function<std::string()>& work,
                                           char separator = '.', int show_after_ms = 300);

}  // namespace chi2
