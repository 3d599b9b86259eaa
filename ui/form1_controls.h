// SPDX-License-Identifier: MIT
// Form1's controls as members of the form a toolkit builds, named as its description names them:
// Form1->edtX1, Form1->btnPlus. Every front end's TForm1 has them from here, with its own
// toolkit's control types, and finds them once the form is built.
#pragma once

#include <string_view>
#include <type_traits>

namespace ui {

template <class Edit, class Label, class Button>
struct Form1Controls {
    Edit* edtX1 = nullptr;
    Edit* edtX2 = nullptr;
    Label* lblX1 = nullptr;
    Label* lblX2 = nullptr;
    Button* btnPlus = nullptr;
    Button* btnMinus = nullptr;
    Button* btnMal = nullptr;
    Button* btnGeteilt = nullptr;
    Button* btnDivision = nullptr;
    Button* btnRest = nullptr;
    Edit* edtAusgabe = nullptr;

    // Takes each from the built form: `find(std::type_identity<Control>(), name)` gives the
    // control of that name as a Control*.
    template <class Find>
    void FindControls(Find find)
    {
        const std::type_identity<Edit> edit;
        const std::type_identity<Label> label;
        const std::type_identity<Button> button;
        edtX1 = find(edit, std::string_view("edtX1"));
        edtX2 = find(edit, std::string_view("edtX2"));
        lblX1 = find(label, std::string_view("lblX1"));
        lblX2 = find(label, std::string_view("lblX2"));
        btnPlus = find(button, std::string_view("btnPlus"));
        btnMinus = find(button, std::string_view("btnMinus"));
        btnMal = find(button, std::string_view("btnMal"));
        btnGeteilt = find(button, std::string_view("btnGeteilt"));
        btnDivision = find(button, std::string_view("btnDivision"));
        btnRest = find(button, std::string_view("btnRest"));
        edtAusgabe = find(edit, std::string_view("edtAusgabe"));
    }
};

}  // namespace ui
