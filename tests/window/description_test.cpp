// SPDX-License-Identifier: MIT
// Form1's description is consistent: what the front ends rely on when they realise it.
#include "ui/form1_description.h"
#include "ui/handlers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using ui::ControlKind;


const ui::FormDescription& form()
{
    return ui::form1Description();
}

TEST(Form1Description, TabOrderRunsFromZeroWithoutGapsAndLeavesOutTheLabels)
{
    const auto ordered = ui::tabOrder(form());
    ASSERT_EQ(ordered.size(), 9u);
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        EXPECT_EQ(ordered[i]->tabOrder, static_cast<int>(i));
        EXPECT_NE(ordered[i]->kind, ControlKind::Label) << ordered[i]->name;
    }
    EXPECT_EQ(ordered.front()->name, "edtX1");
    EXPECT_EQ(ordered.back()->name, "edtAusgabe");
    for (const ui::ControlDescription& c : form().controls)
        EXPECT_EQ(c.kind == ControlKind::Label, c.tabOrder < 0) << c.name;
}

TEST(Form1Description, EveryHandlerBelongsToExactlyOneButton)
{
    std::set<std::string_view> seen;
    for (const ui::ControlDescription& c : form().controls) {
        EXPECT_EQ(c.kind == ControlKind::Button, ui::findHandler(c.onClick) != nullptr) << c.name;
        if (!c.onClick.empty()) {
            EXPECT_TRUE(seen.insert(c.onClick).second) << c.name << " shares its handler";
        }
    }
    EXPECT_EQ(seen.size(), ui::clickHandlers().size());
}

TEST(Form1Description, NamesAreUniqueAndLabelsNameExistingFields)
{
    std::set<std::string_view> names;
    for (const ui::ControlDescription& c : form().controls) {
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        EXPECT_EQ(ui::findControl(form(), c.name), &c);
        if (c.kind == ControlKind::Label) {
            const ui::ControlDescription* field = ui::findControl(form(), c.labelFor);
            ASSERT_NE(field, nullptr) << c.name << " names no control";
            EXPECT_EQ(field->kind, ControlKind::Edit);
        } else {
            EXPECT_TRUE(c.labelFor.empty()) << c.name;
        }
    }
    EXPECT_EQ(ui::findControl(form(), "btnNichts"), nullptr);
}

// What a screen reader needs where no label names a control.
TEST(Form1Description, ControlsWithoutALabelHaveAnAccessibleName)
{
    std::set<std::string_view> labelled;
    for (const ui::ControlDescription& c : form().controls)
        labelled.insert(c.labelFor);
    for (const ui::ControlDescription& c : form().controls) {
        if (c.kind == ControlKind::Label || labelled.count(c.name))
            continue;
        EXPECT_FALSE(c.accessibleName.empty()) << c.name;
        if (c.kind == ControlKind::Button) {
            EXPECT_EQ(c.accessibleName, c.caption) << "voice control users say what they see";
            EXPECT_FALSE(c.accessibleDescription.empty()) << c.name;
        }
    }
}

TEST(Form1Description, OnlyTheOutputFieldIsReadOnly)
{
    for (const ui::ControlDescription& c : form().controls)
        EXPECT_EQ(c.readOnly, c.name == "edtAusgabe") << c.name;
}

// Every control lies inside the client area of the window at its described size, the frame of
// any usual platform taken off; no two controls overlap.
TEST(Form1Description, ControlsFitTheWindowAndDoNotOverlap)
{
    constexpr int kFrame = 8;
    constexpr int kTitleBar = 40;
    for (const ui::ControlDescription& a : form().controls) {
        EXPECT_GE(a.bounds.left, 0);
        EXPECT_GE(a.bounds.top, 0);
        EXPECT_LE(a.bounds.left + a.bounds.width, form().bounds.width - 2 * kFrame) << a.name;
        EXPECT_LE(a.bounds.top + a.bounds.height, form().bounds.height - kTitleBar - kFrame) << a.name;
        for (const ui::ControlDescription& b : form().controls) {
            if (&a == &b)
                continue;
            const bool apart = a.bounds.left + a.bounds.width <= b.bounds.left
                               || b.bounds.left + b.bounds.width <= a.bounds.left
                               || a.bounds.top + a.bounds.height <= b.bounds.top
                               || b.bounds.top + b.bounds.height <= a.bounds.top;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
    }
}

}  // namespace
