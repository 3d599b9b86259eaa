// SPDX-License-Identifier: MIT
#include "frontends/qt/form1.h"

#include "ui/exceptions.h"
#include "ui/format_settings.h"
#include "ui/handlers.h"

#include <string_view>

TForm1* Form1 = nullptr;

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : TForm(parent)
{
    Build(ui::form1Description());
    FindControls([this](auto type, std::string_view name) {
        // The tag's nested type picks the widget class, so each control is looked up by its name
        // as that class.
        return findChild<typename decltype(type)::type*>(fromUtf8(name));
    });
    // Only a control whose click names a known handler gets an OnClick, and it is looked up as a
    // TButton.
    for (const ui::ControlDescription& c : Description()->controls) {
        if (const ui::ClickHandler* handler = ui::findHandler(c.onClick))
            findChild<TButton*>(fromUtf8(c.name))->OnClick = [this, handler](QObject*) { run(*handler); };
    }
}

void TForm1::run(const ui::ClickHandler& handler)
{
    // The operands are the current texts of both fields and the shared FormatSettings.
    Write(edtAusgabe, ui::resultOrRaise(handler(edtX1->Text(), edtX2->Text(), FormatSettings)));
}
