// SPDX-License-Identifier: MIT
// rechner: the calculator window.
#include "frontends/qt/application.h"
#include "ui/exceptions.h"
#include "frontends/qt/form1.h"

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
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
