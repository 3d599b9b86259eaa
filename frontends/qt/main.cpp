// SPDX-License-Identifier: MIT
// rechner: the calculator window.
#include "frontends/qt/application.h"
#include "frontends/qt/form1.h"
#include "ui/application.h"

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    return ui::runApplication(application, Form1);
}
