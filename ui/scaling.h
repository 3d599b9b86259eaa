// SPDX-License-Identifier: MIT
// The window on a screen of another resolution than the one its layout was made for. The outer
// window keeps its size in screen pixels. The font's pixel size grows by the ratio of the two
// resolutions; then, if the height of the text "0" in that font differs from the description's
// text height, every control's place and size is scaled by the ratio of the two heights.
#pragma once

#include "ui/form1_description.h"

namespace ui {

// The font's height in pixels (the em size: the description's size in points) on a screen of
// `screenDpi` pixels per inch.
int fontPixelSize(const FormDescription& form, int screenDpi) noexcept;

// A control's place and size on that screen, where "0" is `textHeight` pixels high in the font.
Bounds scaledBounds(const FormDescription& form, Bounds bounds, int screenDpi, int textHeight) noexcept;

// a * b / c rounded half away from zero, for the positive sizes of a layout.
int scaled(int a, int b, int c) noexcept;

}  // namespace ui
