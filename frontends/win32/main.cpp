// SPDX-License-Identifier: MIT
// rechner.exe: the calculator window on Windows.
#include "frontends/win32/application.h"
#include "ui/exceptions.h"
#include "frontends/win32/form1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    TApplication application(showCommand);
    try {
        application.Initialize();
        application.CreateForm(Form1);
        application.Run();
    } catch (const ui::Exception& error) {
        application.ShowException(error);
    } catch (...) {
        application.ShowException(ui::Exception({}));
    }
    return 0;
}
