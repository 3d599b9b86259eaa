// SPDX-License-Identifier: MIT
// The keyboard and focus table, and the accessible names and announcement, read from Form1's
// description.
#include "ui/accessibility.h"
#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace {

using ui::ControlKind;
using ui::Key;
using ui::KeyAction;

const ui::FormDescription& form()
{
    return ui::form1Description();
}

const ui::ControlDescription& control(std::string_view name)
{
    const ui::ControlDescription* c = ui::findControl(form(), name);
    // Throwing on an unknown name makes a misspelled control fail the test loudly instead of
    // dereferencing a null pointer.
    if (c == nullptr)
        throw std::invalid_argument(std::string(name));
    return *c;
}

TEST(Keyboard, TheWindowsKeysDoWhatItPromises)
{
    const struct {
        ControlKind kind;
        Key key;
        // A bit set of ui::Shift, ui::Ctrl and ui::Alt; a rule matches only the exact set.
        unsigned modifiers;
        KeyAction action;
    } cases[] = {
        {ControlKind::Edit, Key::Enter, ui::NoModifier, KeyAction::Nothing},
        {ControlKind::Edit, Key::Escape, ui::NoModifier, KeyAction::Nothing},
        {ControlKind::Button, Key::Escape, ui::NoModifier, KeyAction::Nothing},
        {ControlKind::Button, Key::Enter, ui::NoModifier, KeyAction::Click},
        {ControlKind::Button, Key::Space, ui::NoModifier, KeyAction::Click},
        {ControlKind::Button, Key::Enter, ui::Shift, KeyAction::Nothing},
        {ControlKind::Button, Key::Enter, ui::Ctrl, KeyAction::Nothing},
        {ControlKind::Button, Key::Enter, ui::Alt, KeyAction::Nothing},
        {ControlKind::Button, Key::Space, ui::Ctrl, KeyAction::Nothing},
        {ControlKind::Button, Key::Right, ui::NoModifier, KeyAction::FocusNext},
        {ControlKind::Button, Key::Down, ui::NoModifier, KeyAction::FocusNext},
        {ControlKind::Button, Key::Left, ui::NoModifier, KeyAction::FocusPrevious},
        {ControlKind::Button, Key::Up, ui::NoModifier, KeyAction::FocusPrevious},
        {ControlKind::Edit, Key::Left, ui::NoModifier, KeyAction::Toolkit},
        {ControlKind::Edit, Key::Up, ui::NoModifier, KeyAction::Toolkit},
        {ControlKind::Edit, Key::Tab, ui::NoModifier, KeyAction::FocusNext},
        {ControlKind::Button, Key::Tab, ui::Shift, KeyAction::FocusPrevious},
        {ControlKind::Edit, Key::Space, ui::NoModifier, KeyAction::Toolkit},
    };
    // Traced: Enter on a button clicks only with no modifier, and any of Shift, Ctrl or Alt gives
    // Nothing; the arrows move focus on a button but are left to the toolkit on a field.
    for (const auto& c : cases) {
        EXPECT_EQ(ui::keyAction(c.kind, c.key, c.modifiers), c.action)
            << ui::kindName(c.kind) << ' ' << ui::keyName(c.key) << " modifiers " << c.modifiers;
    }
}

TEST(Keyboard, EveryRuleIsSaidOnce)
{
    // A rule is identified by kind, key and modifiers; two rules for the same triple would make
    // the lookup ambiguous.
    std::set<std::tuple<ControlKind, Key, unsigned>> seen;
    for (const ui::KeyRule& r : ui::keyboardRules())
        EXPECT_TRUE(seen.insert({r.kind, r.key, r.modifiers}).second) << ui::keyName(r.key);
}

TEST(Keyboard, FocusGoesRoundTheTabOrderAndWraps)
{
    const struct {
        const char* from;
        KeyAction action;
        const char* to;
    } cases[] = {
        {"edtX1", KeyAction::FocusNext, "edtX2"},      {"edtX2", KeyAction::FocusNext, "btnPlus"},
        {"btnRest", KeyAction::FocusNext, "edtAusgabe"}, {"edtAusgabe", KeyAction::FocusNext, "edtX1"},
        {"edtX1", KeyAction::FocusPrevious, "edtAusgabe"}, {"btnPlus", KeyAction::FocusPrevious, "edtX2"},
        {"btnMal", KeyAction::Click, "btnMal"},        {"edtX2", KeyAction::Nothing, "edtX2"},
    };
    // FocusNext from edtAusgabe (tab 8) wraps to edtX1 (tab 0), and FocusPrevious from edtX1 wraps
    // back to edtAusgabe; Click and Nothing leave focus where it was.
    for (const auto& c : cases)
        EXPECT_EQ(ui::focusAfter(form(), control(c.from), c.action).name, c.to) << c.from;
    // A label has no tab position, so asking where focus goes from it is an error rather than a
    // silent guess.
    EXPECT_THROW(ui::focusAfter(form(), control("lblX1"), KeyAction::FocusNext), std::invalid_argument);
    // The first focus is the control with tab order 0.
    EXPECT_EQ(ui::firstFocus(form()).name, "edtX1");
}

TEST(Keyboard, OnlyAFieldReachedByTheKeyboardSelectsAll)
{
    using R = ui::FocusReason;
    for (R reason : {R::Keyboard, R::Mouse, R::Program, R::Reactivation}) {
        // Only arriving by keyboard selects a field's whole text; mouse, program and reactivation
        // keep its caret and selection.
        EXPECT_EQ(ui::selectsAllOnFocus(ControlKind::Edit, reason), reason == R::Keyboard);
        EXPECT_FALSE(ui::selectsAllOnFocus(ControlKind::Button, reason));
    }
}

TEST(Keyboard, TheReportBoxCopiesAndClosesOnlyByItsKeys)
{
    using ui::ReportAction;
    using ui::ReportKey;
    const struct {
        ReportKey key;
        unsigned modifiers;
        ReportAction action;
    } cases[] = {
        {ReportKey::C, ui::Ctrl, ReportAction::Copy},
        {ReportKey::Insert, ui::Ctrl, ReportAction::Copy},
        {ReportKey::C, ui::NoModifier, ReportAction::Toolkit},
        {ReportKey::C, ui::Ctrl | ui::Shift, ReportAction::Toolkit},
        {ReportKey::C, ui::Ctrl | ui::Alt, ReportAction::Toolkit},
        {ReportKey::Insert, ui::Shift, ReportAction::Toolkit},
        {ReportKey::Enter, ui::NoModifier, ReportAction::Close},
        {ReportKey::Escape, ui::NoModifier, ReportAction::Close},
        {ReportKey::Enter, ui::Ctrl, ReportAction::Toolkit},
        {ReportKey::Escape, ui::Shift, ReportAction::Toolkit},
    };
    // Ctrl+C and Ctrl+Insert copy only with exactly Ctrl, so a missing or extra modifier passes
    // the key to the toolkit; Enter and Escape close only when pressed bare.
    for (const auto& c : cases) {
        EXPECT_EQ(ui::reportKeyAction(c.key, c.modifiers), c.action)
            << ui::reportKeyName(c.key) << " with " << ui::modifierNames(c.modifiers);
    }
    std::set<std::pair<ReportKey, unsigned>> seen;
    // The same uniqueness check as for the window's rules, keyed by key and modifiers.
    for (const ui::ReportKeyRule& r : ui::reportKeyRules())
        EXPECT_TRUE(seen.insert({r.key, r.modifiers}).second) << ui::reportKeyName(r.key);
}

TEST(Keyboard, ModifiersAreNamedInOneOrder)
{
    const struct {
        unsigned modifiers;
        const char* names;
    } cases[] = {
        {ui::NoModifier, ""},          {ui::Shift, "Shift"},
        {ui::Alt | ui::Ctrl, "Ctrl+Alt"}, {ui::Ctrl | ui::Shift, "Shift+Ctrl"},
        {ui::Alt | ui::Shift | ui::Ctrl, "Shift+Ctrl+Alt"},
    };
    // Names come out in the fixed order Shift, Ctrl, Alt joined by '+', however the bits were
    // combined; no modifier gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(ui::modifierNames(c.modifiers), c.names) << c.modifiers;
}

TEST(Accessibility, EveryControlHasItsName)
{
    const struct {
        const char* control;
        const char* name;
    } cases[] = {
        {"edtX1", "x1="}, {"edtX2", "x2="}, {"edtAusgabe", "Ergebnis"}, {"btnMal", "x1*x2"}, {"lblX1", "x1="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::accessibleName(form(), control(c.control)), c.name) << c.control;
    EXPECT_EQ(ui::outputField(form()).name, "edtAusgabe");
    // The announcement is the output field's name, a space and the result, which is passed through
    // unchanged, including a leading minus sign.
    EXPECT_EQ(ui::resultAnnouncement(form(), "15,00"), "Ergebnis 15,00");
    EXPECT_EQ(ui::resultAnnouncement(form(), "-2147483648"), "Ergebnis -2147483648");
}

}  // namespace
