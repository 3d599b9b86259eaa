// SPDX-License-Identifier: MIT
#include "ui/keyboard.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

namespace {

using enum ControlKind;
using enum Key;
using enum KeyAction;

// Looked up by exact match on kind, key and the whole modifier set, first row first; a combination
// without a row is Toolkit, so Ctrl+Shift+Enter (modifiers 3) on a button matches none of the
// single-modifier rows and falls to the toolkit.
constexpr KeyRule kRules[] = {
    // Tab goes round every control the keyboard reaches.
    {Edit, Tab, NoModifier, FocusNext},
    {Edit, Tab, Shift, FocusPrevious},
    {Button, Tab, NoModifier, FocusNext},
    {Button, Tab, Shift, FocusPrevious},
    // No default button: Enter in a field runs nothing, with or without modifiers.
    {Edit, Enter, NoModifier, Nothing},
    {Edit, Enter, Shift, Nothing},
    {Edit, Enter, Ctrl, Nothing},
    {Edit, Enter, Alt, Nothing},
    // No cancel button.
    {Edit, Escape, NoModifier, Nothing},
    {Button, Escape, NoModifier, Nothing},
    // A focused button: Enter and Space click it, only without modifiers.
    {Button, Enter, NoModifier, Click},
    {Button, Enter, Shift, Nothing},
    {Button, Enter, Ctrl, Nothing},
    {Button, Enter, Alt, Nothing},
    {Button, Space, NoModifier, Click},
    {Button, Space, Shift, Nothing},
    {Button, Space, Ctrl, Nothing},
    {Button, Space, Alt, Nothing},
    // On a button the arrows move the focus; in a field they move the caret (the field's own).
    {Button, Right, NoModifier, FocusNext},
    {Button, Down, NoModifier, FocusNext},
    {Button, Left, NoModifier, FocusPrevious},
    {Button, Up, NoModifier, FocusPrevious},
    {Edit, Left, NoModifier, Toolkit},
    {Edit, Right, NoModifier, Toolkit},
};

// Only without Shift or Alt: Ctrl+Shift+C is the browsers' developer tools.
constexpr ReportKeyRule kReportRules[] = {
    {ReportKey::C, Ctrl, ReportAction::Copy},
    {ReportKey::Insert, Ctrl, ReportAction::Copy},
    {ReportKey::Enter, NoModifier, ReportAction::Close},
    {ReportKey::Escape, NoModifier, ReportAction::Close},
};

}  // namespace

// The span views the static table itself, so it stays valid for the whole run and lists the rows
// in the order keyAction searches them.
std::span<const KeyRule> keyboardRules() noexcept
{
    return kRules;
}

KeyAction keyAction(ControlKind kind, Key key, unsigned modifiers) noexcept
{
    const auto found = std::find_if(std::begin(kRules), std::end(kRules), [&](const KeyRule& r) {
        // Modifiers are compared as one value, not bit by bit: Shift alone (1) matches a Shift
        // row, while Shift with Alt (5) matches none.
        return r.kind == kind && r.key == key && r.modifiers == modifiers;
    });
    return found == std::end(kRules) ? Toolkit : found->action;
}

const ControlDescription& focusAfter(const FormDescription& form, const ControlDescription& from, KeyAction action)
{
    // Click, Nothing and Toolkit leave the focus where it is, and tabOrder is not even computed
    // for them.
    if (action != FocusNext && action != FocusPrevious)
        return from;
    const auto order = tabOrder(form);
    // The search compares addresses, so `from` must be the control object inside `form`; a copy of
    // it, or a control that tabOrder leaves out, is not found and throws.
    const auto at = std::find(order.begin(), order.end(), &from);
    if (at == order.end())
        throw std::invalid_argument("the keyboard does not reach this control");
    const std::size_t n = order.size();
    const std::size_t i = static_cast<std::size_t>(at - order.begin());
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: with four
    // stops, FocusNext from index 3 gives (3+1)%4 = 0 and FocusPrevious from 0 gives (0+4-1)%4 =
    // 3.
    return *order[action == FocusNext ? (i + 1) % n : (i + n - 1) % n];
}

const ControlDescription& firstFocus(const FormDescription& form)
{
    const auto order = tabOrder(form);
    // Throws rather than returning a reference when tab order is empty.
    if (order.empty())
        throw std::invalid_argument("no control takes the focus");
    return *order.front();
}

bool selectsAllOnFocus(ControlKind kind, FocusReason reason) noexcept
{
    // Only a field reached by keyboard selects its text here; a mouse click, the program or
    // reactivation gives false.
    return kind == Edit && reason == FocusReason::Keyboard;
}

std::string_view keyName(Key key) noexcept
{
    switch (key) {
    case Tab: return "Tab";
    case Enter: return "Enter";
    case Space: return "Space";
    case Escape: return "Escape";
    case Left: return "Left";
    case Right: return "Right";
    case Up: return "Up";
    case Down: return "Down";
    }
    // Reached only for a value outside the enumerators, which then gets an empty name.
    return "";
}

std::string_view actionName(KeyAction action) noexcept
{
    switch (action) {
    case FocusNext: return "FocusNext";
    case FocusPrevious: return "FocusPrevious";
    case Click: return "Click";
    case Nothing: return "Nothing";
    case Toolkit: return "Toolkit";
    }
    return "";
}

std::string_view modifierName(Modifiers modifier) noexcept
{
    switch (modifier) {
    case Shift: return "Shift";
    case Ctrl: return "Ctrl";
    case Alt: return "Alt";
    case NoModifier: break;
    }
    return "";
}

std::string modifierNames(unsigned modifiers)
{
    std::string names;
    // The fixed order decides the written order whatever the bits: Ctrl|Alt (6) gives "Ctrl+Alt",
    // bits other than 1, 2 and 4 are dropped, and 0 gives an empty string.
    for (const Modifiers modifier : kModifierOrder) {
        if (modifiers & modifier)
            names += (names.empty() ? "" : "+") + std::string(modifierName(modifier));
    }
    return names;
}

std::span<const ReportKeyRule> reportKeyRules() noexcept
{
    return kReportRules;
}

// The same exact match as keyAction: Ctrl+Shift+C (3) finds no row and stays with the toolkit.
ReportAction reportKeyAction(ReportKey key, unsigned modifiers) noexcept
{
    const auto found = std::find_if(std::begin(kReportRules), std::end(kReportRules), [&](const ReportKeyRule& r) {
        return r.key == key && r.modifiers == modifiers;
    });
    return found == std::end(kReportRules) ? ReportAction::Toolkit : found->action;
}

std::string_view reportKeyName(ReportKey key) noexcept
{
    switch (key) {
    case ReportKey::C: return "C";
    case ReportKey::Insert: return "Insert";
    case ReportKey::Enter: return "Enter";
    case ReportKey::Escape: return "Escape";
    }
    return "";
}

std::string_view reportActionName(ReportAction action) noexcept
{
    switch (action) {
    case ReportAction::Copy: return "Copy";
    case ReportAction::Close: return "Close";
    case ReportAction::Toolkit: return "Toolkit";
    }
    return "";
}

}  // namespace ui
