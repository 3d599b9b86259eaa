// SPDX-License-Identifier: MIT
// rechner.exe: the calculator window on Windows.
#include "frontends/win32/application.h"
#include "frontends/win32/form1.h"
#include "ui/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    TApplication application(showCommand);
    return ui::runApplication(application, Form1);
}
