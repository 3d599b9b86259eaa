// SPDX-License-Identifier: MIT
// The calculator window: two operand fields, six operation buttons, the read-only output field.
// Built from Form1's description (ui/form1_description.h); the code only reacts to the buttons.
#pragma once

#include "ui/handlers.h"

#include "ui/form1_description.h"
#include "frontends/qt/tbutton.h"
#include "frontends/qt/tedit.h"
#include "frontends/qt/tform.h"
#include "frontends/qt/tlabel.h"

class TForm1 : public TForm {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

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
    void btnPlusClick(QObject* Sender);
    void btnMinusClick(QObject* Sender);
    void btnMalClick(QObject* Sender);
    void btnGeteiltClick(QObject* Sender);
    void btnDivisionClick(QObject* Sender);
    void btnRestClick(QObject* Sender);

private:
    void run(const ui::ClickHandler& handler);
};

// The main window, once start-up has created it.
extern TForm1* Form1;
