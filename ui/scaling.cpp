// SPDX-License-Identifier: MIT
#include "ui/scaling.h"

namespace ui {

// Multiplies in long long so that a*b cannot overflow int, and adds c/2 before dividing so the
// quotient rounds: scaled(3, 3, 2) gives (9 + 1) / 2 = 5 for 4.5.
int scaled(int a, int b, int c) noexcept
{
    return static_cast<int>((static_cast<long long>(a) * b + c / 2) / c);
}

int fontPixelSize(const FormDescription& form, int screenDpi) noexcept
{
    // Points become pixels at the description's resolution, then those pixels scale to the screen:
    // 9 pt at 96 dpi is 12 pixels, and at 144 dpi 18.
    const int designPixels = scaled(form.fontPointSize, form.pixelsPerInch, 72);
    return scaled(designPixels, screenDpi, form.pixelsPerInch);
}

Bounds scaledBounds(const FormDescription& form, Bounds bounds, int screenDpi, int textHeight) noexcept
{
    // The same resolution, an unchanged text height or a text height of zero or less leaves the
    // bounds as described.
    if (screenDpi == form.pixelsPerInch || textHeight == form.textHeight || textHeight <= 0)
        return bounds;
    const int designHeight = form.textHeight;
    return {scaled(bounds.left, textHeight, designHeight), scaled(bounds.top, textHeight, designHeight),
            scaled(bounds.width, textHeight, designHeight), scaled(bounds.height, textHeight, designHeight)};
}

}  // namespace ui
