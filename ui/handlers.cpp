// SPDX-License-Identifier: MIT
#include "ui/handlers.h"

#include <algorithm>

namespace ui {

namespace {

// The order here is the one clickHandlers returns. The entries point at the inline objects
// themselves, so findHandler yields &btnPlusClick and so on.
constexpr const ClickHandler* kHandlers[] = {&btnPlusClick,    &btnMinusClick,    &btnMalClick,
                                             &btnGeteiltClick, &btnDivisionClick, &btnRestClick};

}  // namespace

std::span<const ClickHandler* const> clickHandlers() noexcept
{
    return kHandlers;
}

const ClickHandler* findHandler(std::string_view name) noexcept
{
    // A linear search by name. The empty name matches none, since every handler's name is
    // nonempty.
    const auto found = std::find_if(std::begin(kHandlers), std::end(kHandlers),
                                    [name](const ClickHandler* h) { return h->name == name; });
    return found == std::end(kHandlers) ? nullptr : *found;
}

}  // namespace ui
