// SPDX-License-Identifier: MIT
// The calculator window on Win32: two operand fields, six operation buttons, the read-only
// output field. Built from Form1's description (ui/form1_description.h); the code only reacts
// to the buttons.
#pragma once

#include "ui/handlers.h"

#include "frontends/win32/controls.h"
#include "frontends/win32/tform.h"

class TForm1 : public TForm {
public:
    TForm1();

    TEdit* edtX1;
    TEdit* edtX2;
    TLabel* lblX1;
    TLabel* lblX2;
    TButton* btnPlus;
    TButton* btnMinus;
    TButton* btnMal;
    TButton* btnGeteilt;
    TButton* btnDivision;
    TButton* btnRest;
    TEdit* edtAusgabe;

    // Each runs its operation on the two fields' texts and shows the result. An error is
    // thrown as its exception and caught nowhere here: it leaves the output field as it was
    // and goes to the application's default error handler.
    void btnPlusClick(TObject* Sender);
    void btnMinusClick(TObject* Sender);
    void btnMalClick(TObject* Sender);
    void btnGeteiltClick(TObject* Sender);
    void btnDivisionClick(TObject* Sender);
    void btnRestClick(TObject* Sender);

private:
    void run(const ui::ClickHandler& handler);
};

// The main window, once start-up has created it.
extern TForm1* Form1;
