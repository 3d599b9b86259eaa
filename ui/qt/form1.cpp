// SPDX-License-Identifier: MIT
#include "ui/qt/form1.h"

#include "calc/operations.h"
#include "ui/format_settings.h"
#include "ui_form1.h"

// The global pointer starts empty; nothing in this file assigns it.
TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : TForm(parent)
{
    // The generated description creates every widget as a child of this form, which owns them; the
    // local only hands out the pointers copied below.
    Ui::TForm1 description;
    description.setupUi(this);
    edtX1 = description.edtX1;
    edtX2 = description.edtX2;
    lblX1 = description.lblX1;
    lblX2 = description.lblX2;
    btnPlus = description.btnPlus;
    btnMinus = description.btnMinus;
    btnMal = description.btnMal;
    btnGeteilt = description.btnGeteilt;
    btnDivision = description.btnDivision;
    btnRest = description.btnRest;
    edtAusgabe = description.edtAusgabe;
    Loaded();

    // Each click reaches these handlers through TButton::Click, which drops it while a modal
    // window blocks the form and passes any exception thrown here to HandleEventException.
    btnPlus->OnClick = Handler(this, &TForm1::btnPlusClick);
    btnMinus->OnClick = Handler(this, &TForm1::btnMinusClick);
    btnMal->OnClick = Handler(this, &TForm1::btnMalClick);
    btnGeteilt->OnClick = Handler(this, &TForm1::btnGeteiltClick);
    btnDivision->OnClick = Handler(this, &TForm1::btnDivisionClick);
    btnRest->OnClick = Handler(this, &TForm1::btnRestClick);
}

void TForm1::btnPlusClick(QObject*)
{
    // Each handler reads both fields as text, lets the calc function parse them under
    // FormatSettings, and writes what value() returns into the output field.
    edtAusgabe->SetText(calc::sum(edtX1->Text(), edtX2->Text(), FormatSettings).value());
}

void TForm1::btnMinusClick(QObject*)
{
    edtAusgabe->SetText(calc::difference(edtX1->Text(), edtX2->Text(), FormatSettings).value());
}

void TForm1::btnMalClick(QObject*)
{
    edtAusgabe->SetText(calc::product(edtX1->Text(), edtX2->Text(), FormatSettings).value());
}

void TForm1::btnGeteiltClick(QObject*)
{
    edtAusgabe->SetText(calc::realQuotient(edtX1->Text(), edtX2->Text(), FormatSettings).value());
}

void TForm1::btnDivisionClick(QObject*)
{
    edtAusgabe->SetText(calc::intQuotient(edtX1->Text(), edtX2->Text(), FormatSettings).value());
}

void TForm1::btnRestClick(QObject*)
{
    edtAusgabe->SetText(calc::intRemainder(edtX1->Text(), edtX2->Text(), FormatSettings).value());
}
