// SPDX-License-Identifier: MIT
// The window on screens of other resolutions: font by the resolution, controls by the height
// of "0" in that font.
#include "ui/scaling.h"

#include <gtest/gtest.h>

namespace {

TEST(Scaling, FontGrowsWithTheResolution)
{
    const struct {
        int dpi;
        int pixels;
    } cases[] = {{96, 11}, {120, 14}, {144, 17}, {192, 22}, {72, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(ui::fontPixelSize(ui::form1Description(), c.dpi), c.pixels) << c.dpi << " dpi";
}

TEST(Scaling, ControlsScaleByTheTextHeightOnlyWhereBothDiffer)
{
    const ui::FormDescription& form = ui::form1Description();
    const ui::Bounds edit{96, 40, 105, 21};
    const struct {
        int dpi;
        int textHeight;
        ui::Bounds expected;
    } cases[] = {
        {96, 13, edit},
        {96, 26, edit},                     // the layout's own resolution: never scaled
        {120, 13, edit},                    // the font's "0" is as high as designed
        {192, 26, {192, 80, 210, 42}},
        {120, 17, {126, 52, 137, 27}},      // each rounded half up: 40 * 17 / 13 = 52.3
        {144, 19, {140, 58, 153, 31}},
        {192, 0, edit},                     // no measurement: nothing to go by
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::scaledBounds(form, edit, c.dpi, c.textHeight), c.expected)
            << c.dpi << " dpi, text height " << c.textHeight;
    }
}

TEST(Scaling, RoundsHalfUp)
{
    EXPECT_EQ(ui::scaled(1, 1, 2), 1);
    EXPECT_EQ(ui::scaled(1, 1, 3), 0);
    EXPECT_EQ(ui::scaled(2, 2, 3), 1);
    EXPECT_EQ(ui::scaled(1000000, 3000, 7), 428571429);  // no overflow of the product
}

}  // namespace
