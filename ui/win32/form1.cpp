// SPDX-License-Identifier: MIT
#include "ui/win32/form1.h"

#include "ui/exceptions.h"
#include "ui/format_settings.h"
#include "ui/handlers.h"

TForm1* Form1 = nullptr;

namespace {

template <class Control>
Control* control(const TForm& form, std::string_view name)
{
    // A name that finds no control, or a control of another type, gives nullptr.
    return dynamic_cast<Control*>(form.FindControl(name));
}

}  // namespace

TForm1::TForm1()
{
    // Build must come first: the lookups below find only controls it has created.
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

    // The description names each button's handler.
    for (const ui::ControlDescription& c : Description()->controls) {
        void (TForm1::*method)(TObject*) = nullptr;
        // A control whose description names no handler gets no OnClick and is skipped.
        switch (c.onClick) {
        case ui::Handler::None: continue;
        case ui::Handler::btnPlusClick: method = &TForm1::btnPlusClick; break;
        case ui::Handler::btnMinusClick: method = &TForm1::btnMinusClick; break;
        case ui::Handler::btnMalClick: method = &TForm1::btnMalClick; break;
        case ui::Handler::btnGeteiltClick: method = &TForm1::btnGeteiltClick; break;
        case ui::Handler::btnDivisionClick: method = &TForm1::btnDivisionClick; break;
        case ui::Handler::btnRestClick: method = &TForm1::btnRestClick; break;
        }
        // The button is found again by its description name, and the lambda keeps this form and
        // the chosen member so that a click calls it with its Sender.
        control<TButton>(*this, c.name)->OnClick = [this, method](TObject* Sender) { (this->*method)(Sender); };
    }
}

void TForm1::run(ui::Handler handler)
{
    // Both fields are read at the moment of the click and passed with the handler and
    // FormatSettings to ui::click; resultOrRaise turns that outcome into the text that edtAusgabe
    // shows.
    edtAusgabe->SetText(ui::resultOrRaise(ui::click(handler, edtX1->Text(), edtX2->Text(), FormatSettings)));
}

void TForm1::btnPlusClick(TObject*)
{
    // Each click handler only passes its own Handler value to run, so every operation takes the
    // same path through ui::click.
    run(ui::Handler::btnPlusClick);
}

void TForm1::btnMinusClick(TObject*)
{
    run(ui::Handler::btnMinusClick);
}

void TForm1::btnMalClick(TObject*)
{
    run(ui::Handler::btnMalClick);
}

void TForm1::btnGeteiltClick(TObject*)
{
    run(ui::Handler::btnGeteiltClick);
}

void TForm1::btnDivisionClick(TObject*)
{
    run(ui::Handler::btnDivisionClick);
}

void TForm1::btnRestClick(TObject*)
{
    run(ui::Handler::btnRestClick);
}
