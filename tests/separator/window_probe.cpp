// SPDX-License-Identifier: MIT
// The window as the agreement test sees it: starts up like rechner (offscreen), divides 1 by 4
// with the button and prints what the output field shows, so the separator the window chose for
// this environment appears in the result.
#include "frontends/qt/application.h"
#include "frontends/qt/form1.h"

#include <iostream>

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    application.Initialize();
    application.CreateForm(Form1);
    Form1->edtX1->SetText("1");
    Form1->edtX2->SetText("4");
    Form1->btnGeteilt->click();
    std::cout << Form1->edtAusgabe->Text() << '\n';
    return 0;
}
