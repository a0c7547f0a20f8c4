/*
 * Holds the form's geometry as one constant table and scales it with integer arithmetic, rounding
 * through MulDiv. The window measures its font's line height first and passes it to ScaleControl.
 */
#include "layout.h"

#include <cstdint>

namespace chi2 {

const TFormLayout& Form1Layout() {
    // TForm1::ApplyLayout pairs these controls with its widgets by index, so their order must
    // match there.
    static const TFormLayout layout{
        192,
        107,
        529,
        311,
        "Form1",
        "ＭＳ Ｐゴシック",
        -12,
        -19,
        96,
        12,
        {{
            {"MsgLabel", TControlKind::Label, 64, 48, 432, 19,
             "Chi-2乗に値を設定して計算ボタンをクリックして下さい", true, -1},
            {"Label2", TControlKind::Label, 152, 120, 88, 19, "Chi-2乗 = ", true, -1},
            {"Label1", TControlKind::Label, 200, 160, 37, 19, "df = ", true, -1},
            {"Edit1", TControlKind::Edit, 240, 112, 121, 27, "", true, 0},
            {"CalcButton", TControlKind::Button, 104, 216, 75, 25, "計\u3000算", false, 1},
            {"CloseButton", TControlKind::Button, 320, 216, 75, 25, "閉じる", false, 2},
            {"DFEdit", TControlKind::Edit, 240, 160, 97, 27, "", true, 3},
        }},
    };
    return layout;
}

// The product is taken in 64 bits and rounded by magnitude: -12·100/96 is -12.5 and gives -13. c
// must not be 0.
int MulDiv(int a, int b, int c) {
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = (c > 0 ? c : -c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c > 0 ? c : -c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

int ScaledWindowFontHeight(const TFormLayout& layout, int ppi) {
    if (ppi == layout.pixels_per_inch) return layout.font_height;
    return MulDiv(layout.font_height, ppi, layout.pixels_per_inch);
}

TScaledControl ScaleControl(const TFormLayout& layout, const TControlLayout& control, int ppi,
                            int text_height) {
    TScaledControl s{control.left, control.top, control.width, control.height,
                     control.own_font ? layout.own_font_height : 0};
    const int base = layout.text_height;
    if (text_height == base) return s;
    s.left = MulDiv(control.left, text_height, base);
    s.top = MulDiv(control.top, text_height, base);
    // At a line height of 14, top 160 becomes 187 and bottom edge 187 becomes 218, so the height
    // is 31; scaling 27 alone would give 32.
    s.width = MulDiv(control.left + control.width, text_height, base) - s.left;
    s.height = MulDiv(control.top + control.height, text_height, base) - s.top;
    if (control.own_font) {
        // At 120 pixels per inch and a line height of 15, -19 pixels are 11 points, scaled to 14
        // points, which make -23 pixels.
        const int points = -MulDiv(layout.own_font_height, 72, ppi);
        const int scaled_points = MulDiv(points, text_height, base);
        s.font_height = -MulDiv(scaled_points, ppi, 72);
    }
    return s;
}

}  // namespace chi2
