// SPDX-License-Identifier: MIT
#include "ui/form1_description.h"

#include <algorithm>

namespace ui {

namespace {

// Each label names its field through labelFor and has tab order -1. The fields and buttons take 0
// to 8 without gaps. edtAusgabe is the only read-only Edit, which makes it the field outputField
// finds.
constexpr ControlDescription kControls[] = {
    // name, kind, {left, top, width, height}, caption, tab order, read-only,
    // accessible name, accessible description, label for, OnClick
    {"lblX1", ControlKind::Label, {56, 40, 17, 13}, "x1=", -1, false, "", "", "edtX1", ""},
    {"lblX2", ControlKind::Label, {56, 88, 17, 13}, "x2=", -1, false, "", "", "edtX2", ""},
    {"edtX1", ControlKind::Edit, {96, 40, 105, 21}, "", 0, false, "", "", "", ""},
    {"edtX2", ControlKind::Edit, {96, 88, 105, 21}, "", 1, false, "", "", "", ""},
    {"btnPlus", ControlKind::Button, {272, 40, 145, 33}, "x1+x2", 2, false, "x1+x2",
     "Summe von x1 und x2", "", "btnPlusClick"},
    {"btnMinus", ControlKind::Button, {272, 96, 145, 33}, "x1-x2", 3, false, "x1-x2",
     "Differenz x1 minus x2", "", "btnMinusClick"},
    {"btnMal", ControlKind::Button, {272, 152, 145, 33}, "x1*x2", 4, false, "x1*x2",
     "Produkt von x1 und x2", "", "btnMalClick"},
    {"btnGeteilt", ControlKind::Button, {272, 200, 145, 33}, "x1/x2", 5, false, "x1/x2",
     "Quotient x1 geteilt durch x2", "", "btnGeteiltClick"},
    {"btnDivision", ControlKind::Button, {272, 256, 145, 33}, "x1/x2 Ganzzahlendivison", 6, false,
     "x1/x2 Ganzzahlendivison", "Ganzzahliger Quotient x1 geteilt durch x2", "", "btnDivisionClick"},
    {"btnRest", ControlKind::Button, {440, 256, 145, 33}, "Rest", 7, false, "Rest",
     "Rest der ganzzahligen Division x1 durch x2", "", "btnRestClick"},
    {"edtAusgabe", ControlKind::Edit, {480, 48, 153, 21}, "", 8, true, "Ergebnis", "", "", ""},
};

// "MS Sans Serif" is a Windows bitmap font. Its outline successor first, then the font its
// captions were also made for; DejaVu Sans is on every Debian desktop and, at the same pixel
// size, keeps every caption inside its control.
constexpr std::string_view kStandInFonts[] = {"Microsoft Sans Serif", "Tahoma", "DejaVu Sans"};

// The fields are given by position: name, class name, caption, bounds, font, height -11, 8 points,
// 96 pixels per inch, text height 13, then the controls. As a check, 8 pt at 96 ppi is 8 × 96 / 72
// ≈ 10.7, which rounds to 11 pixels.
constexpr FormDescription kForm1 = {
    "Form1", "TForm1", "Form1", {192, 114, 696, 480}, "MS Sans Serif", -11, 8, 96, 13, kControls,
};

}  // namespace

const FormDescription& form1Description() noexcept
{
    return kForm1;
}

const ControlDescription* findControl(const FormDescription& form, std::string_view name) noexcept
{
    // A linear search that returns the first control with that name, or nullptr for an unknown
    // one.
    const auto found = std::find_if(form.controls.begin(), form.controls.end(),
                                    [name](const ControlDescription& c) { return c.name == name; });
    return found == form.controls.end() ? nullptr : &*found;
}

std::string_view kindName(ControlKind kind) noexcept
{
    switch (kind) {
    case ControlKind::Label: return "Label";
    case ControlKind::Edit: return "Edit";
    case ControlKind::Button: return "Button";
    }
    // Reached only for a value outside the three kinds.
    return "";
}

std::vector<const ControlDescription*> tabOrder(const FormDescription& form)
{
    std::vector<const ControlDescription*> ordered;
    for (const ControlDescription& control : form.controls) {
        // A negative tab order, as the labels have, keeps a control out. std::sort is not stable,
        // but the table's tab orders are all distinct, so the order is fixed.
        if (control.tabOrder >= 0)
            ordered.push_back(&control);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const ControlDescription* a, const ControlDescription* b) { return a->tabOrder < b->tabOrder; });
    return ordered;
}

const ControlDescription* labelOf(const FormDescription& form, const ControlDescription& control) noexcept
{
    // Returns the first Label whose labelFor equals the control's name. A field that no label
    // names gets nullptr.
    const auto found = std::find_if(form.controls.begin(), form.controls.end(), [&](const ControlDescription& c) {
        return c.kind == ControlKind::Label && c.labelFor == control.name;
    });
    return found == form.controls.end() ? nullptr : &*found;
}

std::vector<const ControlDescription*> readingOrder(const FormDescription& form)
{
    std::vector<const ControlDescription*> order;
    // Each stop is preceded by the labels that name it. For kForm1 this gives lblX1, edtX1, lblX2,
    // edtX2, then the buttons, then edtAusgabe.
    for (const ControlDescription* stop : tabOrder(form)) {
        for (const ControlDescription& c : form.controls) {
            if (c.kind == ControlKind::Label && c.labelFor == stop->name)
                order.push_back(&c);
        }
        order.push_back(stop);
    }
    // Adds what the first pass did not take, in description order. For kForm1 nothing is left,
    // since both labels were already taken.
    for (const ControlDescription& c : form.controls) {
        if (std::find(order.begin(), order.end(), &c) == order.end())
            order.push_back(&c);
    }
    return order;
}

// The form is not consulted, so every form gets the same list.
std::span<const std::string_view> standInFonts(const FormDescription&) noexcept
{
    return kStandInFonts;
}

}  // namespace ui
