// SPDX-License-Identifier: MIT
#include "frontends/win32/form1.h"

#include "ui/exceptions.h"
#include "ui/format_settings.h"
#include "ui/handlers.h"

#include <string_view>

TForm1* Form1 = nullptr;

TForm1::TForm1()
{
    Build(ui::form1Description());
    // Each field is looked up by name and cast to the type its tag carries; a failed cast yields
    // null.
    FindControls([this](auto type, std::string_view name) {
        return dynamic_cast<typename decltype(type)::type*>(FindControl(name));
    });
    // Only controls naming a known handler get one; the others keep an empty OnClick, which Click
    // skips.
    for (const ui::ControlDescription& c : Description()->controls) {
        if (const ui::ClickHandler* handler = ui::findHandler(c.onClick))
            dynamic_cast<TButton*>(FindControl(c.name))->OnClick = [this, handler](TObject*) { run(*handler); };
    }
}

void TForm1::run(const ui::ClickHandler& handler)
{
    Write(*edtAusgabe, ui::resultOrRaise(handler(edtX1->Text(), edtX2->Text(), FormatSettings)));
}
