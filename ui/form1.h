// Form1, the calculator's one window.
//
// Its controls are laid out from Form1Layout() (layout.h), scaled to the screen, and reached
// in the tab order Edit1, CalcButton, CloseButton, DFEdit. CalcButtonClick runs the calculate
// command, its computation off the GUI thread behind a progress box when it takes long;
// CloseButtonClick closes the window, which ends the program (and cancels a calculation).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPushButton>
#include <QWidget>

#include "chi2/integrand.h"

class QScrollArea;

namespace chi2 {

class TForm1 : public QWidget {
public:
    // `ppi` overrides the screen's logical resolution (tests); 0 takes the screen's.
    explicit TForm1(QWidget* parent = nullptr, int ppi = 0);

    QLabel* MsgLabel;
    QLabel* Label2;
    QLineEdit* Edit1;
    QPushButton* CalcButton;
    QPushButton* CloseButton;
    QLabel* Label1;
    QLineEdit* DFEdit;

    void CloseButtonClick(QObject* Sender);
    void CalcButtonClick(QObject* Sender);

    // The decimal separator for reading x and writing the result line.
    char DecimalSeparator() const { return separator_; }

    // The line height T that the scaling measured, and the window font height it used.
    int MeasuredTextHeight() const { return text_height_; }

    // The calculation running now, if any (it runs off the GUI thread).
    TIntegrationControl* RunningCalculation() const { return running_; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ApplyLayout(int ppi);
    void PlaceFrame();
    void UpdateScrollExtent();

    QScrollArea* scroll_ = nullptr;
    QWidget* client_ = nullptr;
    char separator_ = '.';
    int text_height_ = 12;
    QMargins placed_margins_{-1, -1, -1, -1};
    TIntegrationControl* running_ = nullptr;
};

// The height of an edit box in this font: the font's line height plus 8 pixels (27 for the
// layout's 19-pixel face).
int EditHeight(const QFont& font);

// The window's typeface is "ＭＳ Ｐゴシック", which Linux does not have: map it to IPA P Gothic,
// or to any installed Japanese font.
void InstallFontSubstitutes();

}  // namespace chi2
