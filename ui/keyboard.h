// SPDX-License-Identifier: MIT
// The window's keyboard and focus, as one table that every front end realises and every front
// end's end-to-end test checks.
//
// No button is the window's default or cancel button: Enter in a field and Escape run nothing.
// Enter or Space on a focused button clicks it, but not with Shift, Ctrl or Alt held. Tab and
// Shift+Tab go round the controls in tab order, wrapping at either end; on a button the arrow
// keys do the same (Right and Down forward, Left and Up back), while in a field they move the
// caret. A field the keyboard brings the focus to selects its whole text. The window's first
// focus is the first control in tab order; after an error report, and when the window is
// activated again, the focus goes back to the control that had it.
//
// An error report's box has one button, which holds the focus: Enter and Escape close the box
// as the button does, Ctrl+C and Ctrl+Insert copy (a selection of its text what that stands
// for, else the whole box: report_text.h); every other key is the toolkit's.
#pragma once

#include "ui/form1_description.h"

#include <span>
#include <string>
#include <string_view>

namespace ui {

enum class Key { Tab, Enter, Space, Escape, Left, Right, Up, Down };

// Held modifiers, as a set of bits.
enum Modifiers : unsigned { NoModifier = 0, Shift = 1, Ctrl = 2, Alt = 4 };

enum class KeyAction {
    FocusNext,      // the next control in tab order, the first after the last
    FocusPrevious,  // the previous one, the last before the first
    Click,          // the focused button's click
    Nothing,        // the key does nothing at all here
    Toolkit,        // the control's own handling: typing, moving the caret, the system's keys
};

struct KeyRule {
    ControlKind kind;
    Key key;
    unsigned modifiers;
    KeyAction action;
};

// Every rule the window sets; a key on a control that no row names is the control's own.
std::span<const KeyRule> keyboardRules() noexcept;

// What `key` with `modifiers` held does on a control of `kind`.
KeyAction keyAction(ControlKind kind, Key key, unsigned modifiers) noexcept;

// Where the focus goes from `from` (a control the keyboard reaches) for FocusNext or
// FocusPrevious; `from` itself for any other action.
const ControlDescription& focusAfter(const FormDescription& form, const ControlDescription& from,
                                     KeyAction action);

// The control that has the focus when the window is first shown.
const ControlDescription& firstFocus(const FormDescription& form);

enum class FocusReason { Keyboard, Mouse, Program, Reactivation };

// Whether a control that gets the focus so selects its whole text.
bool selectsAllOnFocus(ControlKind kind, FocusReason reason) noexcept;

// Names for dumps, test tables and the page's rules ("Tab", "Shift", "FocusNext", …).
std::string_view keyName(Key key) noexcept;
std::string_view actionName(KeyAction action) noexcept;

// Each modifier alone, in the order their names are written.
inline constexpr Modifiers kModifierOrder[] = {Shift, Ctrl, Alt};
std::string_view modifierName(Modifiers modifier) noexcept;
// The names of the held modifiers in that order, joined by "+" ("Shift+Ctrl"); empty for none.
std::string modifierNames(unsigned modifiers);

// The error report's box.
enum class ReportKey { C, Insert, Enter, Escape };

enum class ReportAction {
    Copy,     // copy as the box copies (a selection, else the whole box)
    Close,    // what its button does
    Toolkit,  // the box's own handling
};

struct ReportKeyRule {
    ReportKey key;
    unsigned modifiers;
    ReportAction action;
};

std::span<const ReportKeyRule> reportKeyRules() noexcept;

// What `key` with `modifiers` held does in an open report box.
ReportAction reportKeyAction(ReportKey key, unsigned modifiers) noexcept;

std::string_view reportKeyName(ReportKey key) noexcept;
std::string_view reportActionName(ReportAction action) noexcept;

}  // namespace ui
