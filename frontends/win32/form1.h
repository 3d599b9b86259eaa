// SPDX-License-Identifier: MIT
// The calculator window on Win32: two operand fields, six operation buttons, the read-only
// output field. Built from Form1's description (ui/form1_description.h), whose names wire each
// button to its handler (ui::findHandler); the code only runs them.
#pragma once

#include "ui/form1_controls.h"
#include "ui/handlers.h"

#include "frontends/win32/controls.h"
#include "frontends/win32/tform.h"

class TForm1 : public TForm, public ui::Form1Controls<TEdit, TLabel, TButton> {
public:
    TForm1();

private:
    // A click: the button's handler (ui/handlers.h) on the two fields' texts, its result written
    // into the output field. An error is thrown as its exception and caught nowhere here: it
    // leaves the output field as it was and goes to the application's default error handler.
    void run(const ui::ClickHandler& handler);
};

// The main window, once start-up has created it.
extern TForm1* Form1;
