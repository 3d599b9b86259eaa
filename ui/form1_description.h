// SPDX-License-Identifier: MIT
// Form1 as data: the window, its eleven controls and which handler each button calls. Every
// front end (Qt on Linux, Win32 on Windows, the page in the browser) builds its window from this
// one description and from nothing else, and the tests that need a place or a caption read it
// here.
//
// Places and sizes are pixels at the description's resolution (PixelsPerInch); controls are
// placed in the window's client area, the window itself on the screen by its outer frame.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace ui {

enum class ControlKind { Label, Edit, Button };

struct Bounds {
    int left;
    int top;
    int width;
    int height;

    friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

struct ControlDescription {
    std::string_view name;
    ControlKind kind;
    Bounds bounds;
    // A label's or button's text; fields start empty.
    std::string_view caption;
    // Position in the keyboard's order (0 first); -1 for a control the keyboard never reaches.
    int tabOrder;
    bool readOnly;
    // For assistive technology. A field is named by the label whose `labelFor` it is, the
    // output field by its own name; a button by its caption, with its operation in words as
    // description (a speech synthesiser reads "x1*x2" poorly).
    std::string_view accessibleName;
    std::string_view accessibleDescription;
    std::string_view labelFor;
    // The name of the window's handler a button's click runs, as a form file names it
    // ("btnPlusClick"); empty for a control that runs none. The window's handlers are in
    // ui/handlers.h.
    std::string_view onClick;
};

struct FormDescription {
    std::string_view name;       // the global reference and the window's name: "Form1"
    std::string_view className;  // "TForm1"
    std::string_view caption;
    // The outer window on the screen, frame and title bar included.
    Bounds bounds;
    std::string_view fontName;
    // Font height in pixels at PixelsPerInch, negative as the character height without the
    // internal leading; the same size in points is fontPointSize.
    int fontHeight;
    int fontPointSize;
    // The resolution the layout is made for, and the height of "0" in the font there.
    int pixelsPerInch;
    int textHeight;
    // In the order they are created; the keyboard's order is tabOrder.
    std::span<const ControlDescription> controls;
};

// The calculator window.
const FormDescription& form1Description() noexcept;

// The control of that name, or nullptr.
const ControlDescription* findControl(const FormDescription& form, std::string_view name) noexcept;

// "Label", "Edit", "Button": the kinds as dumps, test tables and the page's rules name them.
std::string_view kindName(ControlKind kind) noexcept;

// The controls the keyboard reaches, in tab order.
std::vector<const ControlDescription*> tabOrder(const FormDescription& form);

// The label whose `labelFor` is `control`, or nullptr for a control that no label names.
const ControlDescription* labelOf(const FormDescription& form, const ControlDescription& control) noexcept;

// Every control in the order a front end lays them out where that order is what the keyboard
// and a screen reader follow (a window's children, a page's markup): in tab order, each label
// just before the field it names, then the controls the keyboard never reaches and no label
// took along, in the description's order.
std::vector<const ControlDescription*> readingOrder(const FormDescription& form);

// The fonts that stand in for the form's own where that is not installed, best first (a toolkit
// goes on to its default font after the last).
std::span<const std::string_view> standInFonts(const FormDescription& form) noexcept;

}  // namespace ui
