// SPDX-License-Identifier: MIT
// Form1's description is consistent: what the front ends rely on when they realise it.
#include "ui/form1_description.h"
#include "ui/handlers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using ui::ControlKind;


const ui::FormDescription& form()
{
    return ui::form1Description();
}

TEST(Form1Description, TabOrderRunsFromZeroWithoutGapsAndLeavesOutTheLabels)
{
    const auto ordered = ui::tabOrder(form());
    // Nine keyboard stops: the two operand fields, the six buttons and the output field; the two
    // labels of the eleven controls are excluded.
    ASSERT_EQ(ordered.size(), 9u);
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        // Position i must carry tabOrder i, so the numbers run 0 to 8 with no gap and no
        // duplicate.
        EXPECT_EQ(ordered[i]->tabOrder, static_cast<int>(i));
        EXPECT_NE(ordered[i]->kind, ControlKind::Label) << ordered[i]->name;
    }
    EXPECT_EQ(ordered.front()->name, "edtX1");
    EXPECT_EQ(ordered.back()->name, "edtAusgabe");
    // A negative tabOrder marks exactly the labels, which is how tabOrder() leaves them out.
    for (const ui::ControlDescription& c : form().controls)
        EXPECT_EQ(c.kind == ControlKind::Label, c.tabOrder < 0) << c.name;
}

// Turns control pointers into names so that a failing comparison prints something readable.
std::vector<std::string_view> names(const std::vector<const ui::ControlDescription*>& controls)
{
    std::vector<std::string_view> result;
    for (const ui::ControlDescription* c : controls)
        result.push_back(c->name);
    return result;
}

TEST(Form1Description, EachLabelComesJustBeforeItsFieldInReadingOrder)
{
    EXPECT_EQ(names(ui::readingOrder(form())),
              (std::vector<std::string_view>{"lblX1", "edtX1", "lblX2", "edtX2", "btnPlus", "btnMinus", "btnMal",
                                             "btnGeteilt", "btnDivision", "btnRest", "edtAusgabe"}));
    // labelOf finds the label whose labelFor names the field; the output field has no such label,
    // and a label has none of its own.
    EXPECT_EQ(ui::labelOf(form(), *ui::findControl(form(), "edtX2")), ui::findControl(form(), "lblX2"));
    EXPECT_EQ(ui::labelOf(form(), *ui::findControl(form(), "edtAusgabe")), nullptr);
    EXPECT_EQ(ui::labelOf(form(), *ui::findControl(form(), "lblX1")), nullptr);
}

TEST(Form1Description, WhatTheKeyboardNeverReachesComesLastInReadingOrder)
{
    // Created out of tab order, with a label of a field the keyboard never reaches and one that
    // names nothing.
    const ui::ControlDescription controls[] = {
        {"lblHidden", ControlKind::Label, {}, "h", -1, false, "", "", "edtHidden", ""},
        {"edtB", ControlKind::Edit, {}, "", 1, false, "", "", "", ""},
        {"lblFree", ControlKind::Label, {}, "f", -1, false, "", "", "", ""},
        {"lblB", ControlKind::Label, {}, "b", -1, false, "", "", "edtB", ""},
        {"edtHidden", ControlKind::Edit, {}, "", -1, false, "", "", "", ""},
        {"btnA", ControlKind::Button, {}, "a", 0, false, "", "", "", ""},
    };
    // The copy keeps Form1's bounds and other settings; only the controls are replaced by the
    // local array, which outlives every use here.
    ui::FormDescription small = form();
    small.controls = controls;
    // Traced: btnA (tab 0) comes first, then edtB (tab 1) preceded by its label lblB; the rest
    // follow in declared order, and lblHidden stays where it is instead of moving next to
    // edtHidden.
    EXPECT_EQ(names(ui::readingOrder(small)),
              (std::vector<std::string_view>{"btnA", "lblB", "edtB", "lblHidden", "lblFree", "edtHidden"}));
}

TEST(Form1Description, EveryHandlerBelongsToExactlyOneButton)
{
    std::set<std::string_view> seen;
    for (const ui::ControlDescription& c : form().controls) {
        // A control has a registered handler exactly when it is a button, so labels and fields
        // must not name one.
        EXPECT_EQ(c.kind == ControlKind::Button, ui::findHandler(c.onClick) != nullptr) << c.name;
        if (!c.onClick.empty()) {
            // insert reports false on a repeat, that is, when two buttons name the same handler.
            EXPECT_TRUE(seen.insert(c.onClick).second) << c.name << " shares its handler";
        }
    }
    // Together with the uniqueness above, equal sizes mean every registered handler is used by
    // some button.
    EXPECT_EQ(seen.size(), ui::clickHandlers().size());
}

TEST(Form1Description, NamesAreUniqueAndLabelsNameExistingFields)
{
    std::set<std::string_view> names;
    for (const ui::ControlDescription& c : form().controls) {
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        // findControl must return this very element, so it cannot find an earlier control of the
        // same name.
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
    // Collects the names that some label points at; controls that are not labels add an empty
    // name.
    for (const ui::ControlDescription& c : form().controls)
        labelled.insert(c.labelFor);
    for (const ui::ControlDescription& c : form().controls) {
        // A labelled control takes its spoken name from its label, so only unlabelled non-labels
        // must carry accessibleName.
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
    // Subtracted from both sides: the width limit is the form width minus 16, and the height limit
    // is the form height minus 48 (title bar 40 plus bottom frame 8).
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
            // The rectangles are apart when one lies wholly to the left of, right of, above or
            // below the other; touching edges count as apart, e.g. left 0 width 10 next to left
            // 10.
            const bool apart = a.bounds.left + a.bounds.width <= b.bounds.left
                               || b.bounds.left + b.bounds.width <= a.bounds.left
                               || a.bounds.top + a.bounds.height <= b.bounds.top
                               || b.bounds.top + b.bounds.height <= a.bounds.top;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
    }
}

}  // namespace
