// The window's fixed layout, as data, and its scaling to the screen.
//
// Numbers are pixels on a screen of 96 pixels per inch. The window's left and top place its
// outer frame on the screen; a control's left and top are relative to the client area. No Qt
// here: the window applies what these functions compute.
#pragma once

#include <array>

namespace chi2 {

enum class TControlKind { Label, Edit, Button };

struct TControlLayout {
    const char* name;
    TControlKind kind;
    int left, top, width, height;
    const char* text;  // UTF-8
    bool own_font;     // own font of height OwnFontHeight, else the window's font
    int tab_order;     // -1: takes no focus
};

struct TFormLayout {
    int left, top, width, height;  // outer frame
    const char* caption;
    const char* font_name;  // window and own fonts alike
    int font_height;        // window font, negative: character height without internal leading
    int own_font_height;
    int pixels_per_inch;                     // the screen the layout was made for
    int text_height;                         // line height of "0" in the window font on that screen
    std::array<TControlLayout, 7> controls;  // in creation order
};

// The layout of Form1.
const TFormLayout& Form1Layout();

// a·b/c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c);

// The window font's height on a screen of `ppi` pixels per inch (unchanged at 96).
int ScaledWindowFontHeight(const TFormLayout& layout, int ppi);

struct TScaledControl {
    int left, top, width, height;
    int font_height;  // own font's pixel height (negative); the window's font for buttons
};

// A control's place and font once the window font measures a line height of `text_height`
// on a screen of `ppi`: everything scales by text_height / 12 (nothing when they are equal),
// positions and far edges rounded separately, own fonts through their size in whole points.
TScaledControl ScaleControl(const TFormLayout& layout, const TControlLayout& control, int ppi,
                            int text_height);

}  // namespace chi2
