// SPDX-License-Identifier: MIT
// When the window announces what it writes, the one rule every front end realises: the Qt and
// Win32 forms on writing a field, the page from what its core answers.
#include "ui/accessibility.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace {

const ui::ControlDescription& control(const ui::FormDescription& form, std::string_view name)
{
    const ui::ControlDescription* c = ui::findControl(form, name);
    if (c == nullptr)
        throw std::invalid_argument(std::string(name));
    return *c;
}

TEST(Announcement, OnlyAResultInTheOutputFieldIsSpoken)
{
    const struct {
        const char* control;
        const char* text;
        std::optional<std::string> spoken;
    } cases[] = {
        {"edtAusgabe", "15,00", "Ergebnis 15,00"},
        {"edtAusgabe", "-2147483648", "Ergebnis -2147483648"},
        {"edtAusgabe", "1,00000001504747E30", "Ergebnis 1,00000001504747E30"},
        // What the user typed is where the focus is, or was put there by the user.
        {"edtX1", "15,00", std::nullopt},
        {"edtX2", "abc", std::nullopt},
        {"lblX1", "x1=", std::nullopt},
        {"btnPlus", "x1+x2", std::nullopt},
    };
    const ui::FormDescription& form = ui::form1Description();
    for (const auto& c : cases)
        EXPECT_EQ(ui::announcementOfWrite(form, control(form, c.control), c.text), c.spoken) << c.control;
}

TEST(Announcement, TheOutputFieldIsTheFormsReadOnlyField)
{
    // A form of the same controls whose read-only field is another: its result is spoken there,
    // under that field's name, and a field that is no longer read-only is silent.
    const ui::FormDescription& form1 = ui::form1Description();
    std::vector<ui::ControlDescription> controls(form1.controls.begin(), form1.controls.end());
    for (ui::ControlDescription& c : controls) {
        c.readOnly = c.name == "edtX2";
        if (c.name == "edtX2")
            c.accessibleName = "Summe";
    }
    ui::FormDescription form = form1;
    form.controls = controls;
    EXPECT_EQ(ui::announcementOfWrite(form, control(form, "edtX2"), "3"), "Summe 3");
    EXPECT_EQ(ui::announcementOfWrite(form, control(form, "edtAusgabe"), "3"), std::nullopt);
}

}  // namespace
