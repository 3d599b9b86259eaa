// SPDX-License-Identifier: MIT
#include "frontends/win32/form1.h"

#include "ui/accessibility.h"
#include "ui/exceptions.h"
#include "ui/format_settings.h"
#include "ui/handlers.h"

#include <algorithm>
#include <string_view>

TForm1* Form1 = nullptr;

namespace {

template <class Control>
Control* control(const TForm& form, std::string_view name)
{
    return dynamic_cast<Control*>(form.FindControl(name));
}

}  // namespace

TForm1::TForm1()
{
    Build(ui::form1Description());
    edtX1 = control<TEdit>(*this, "edtX1");
    edtX2 = control<TEdit>(*this, "edtX2");
    lblX1 = control<TLabel>(*this, "lblX1");
    lblX2 = control<TLabel>(*this, "lblX2");
    btnPlus = control<TButton>(*this, "btnPlus");
    btnMinus = control<TButton>(*this, "btnMinus");
    btnMal = control<TButton>(*this, "btnMal");
    btnGeteilt = control<TButton>(*this, "btnGeteilt");
    btnDivision = control<TButton>(*this, "btnDivision");
    btnRest = control<TButton>(*this, "btnRest");
    edtAusgabe = control<TEdit>(*this, "edtAusgabe");

    // The description wires each button to a handler by its name; these are the methods that
    // answer to those names.
    static constexpr struct {
        std::string_view name;
        void (TForm1::*method)(TObject*);
    } kPublished[] = {
        {ui::btnPlusClick.name, &TForm1::btnPlusClick},       {ui::btnMinusClick.name, &TForm1::btnMinusClick},
        {ui::btnMalClick.name, &TForm1::btnMalClick},         {ui::btnGeteiltClick.name, &TForm1::btnGeteiltClick},
        {ui::btnDivisionClick.name, &TForm1::btnDivisionClick}, {ui::btnRestClick.name, &TForm1::btnRestClick},
    };
    for (const ui::ControlDescription& c : Description()->controls) {
        if (c.onClick.empty())
            continue;
        const auto found = std::find_if(std::begin(kPublished), std::end(kPublished),
                                        [&c](const auto& p) { return p.name == c.onClick; });
        if (found != std::end(kPublished))
            control<TButton>(*this, c.name)->OnClick = [this, method = found->method](TObject* Sender) { (this->*method)(Sender); };
    }
}

void TForm1::run(const ui::ClickHandler& handler)
{
    const std::string result = ui::resultOrRaise(handler(edtX1->Text(), edtX2->Text(), FormatSettings));
    edtAusgabe->SetText(result);
    Announce(ui::resultAnnouncement(*Description(), result));
}

void TForm1::btnPlusClick(TObject*)
{
    run(ui::btnPlusClick);
}

void TForm1::btnMinusClick(TObject*)
{
    run(ui::btnMinusClick);
}

void TForm1::btnMalClick(TObject*)
{
    run(ui::btnMalClick);
}

void TForm1::btnGeteiltClick(TObject*)
{
    run(ui::btnGeteiltClick);
}

void TForm1::btnDivisionClick(TObject*)
{
    run(ui::btnDivisionClick);
}

void TForm1::btnRestClick(TObject*)
{
    run(ui::btnRestClick);
}
