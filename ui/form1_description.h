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

// "label", "edit", "button", as dumps and the page name the kinds.
std::string_view kindName(ControlKind kind) noexcept;

// The controls the keyboard reaches, in tab order.
std::vector<const ControlDescription*> tabOrder(const FormDescription& form);

}  // namespace ui
