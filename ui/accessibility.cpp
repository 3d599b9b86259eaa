// SPDX-License-Identifier: MIT
#include "ui/accessibility.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

// The fallbacks are tried in order: edtAusgabe has its own name "Ergebnis", while edtX1 has none
// and takes "x1=" from lblX1. The views point into the description's own strings.
std::string_view accessibleName(const FormDescription& form, const ControlDescription& control) noexcept
{
    if (!control.accessibleName.empty())
        return control.accessibleName;
    if (const ControlDescription* label = labelOf(form, control))
        return label->caption;
    return control.caption;
}

const ControlDescription& outputField(const FormDescription& form)
{
    // Takes the first read-only Edit in creation order and throws if there is none.
    const auto found = std::find_if(form.controls.begin(), form.controls.end(), [](const ControlDescription& c) {
        return c.kind == ControlKind::Edit && c.readOnly;
    });
    if (found == form.controls.end())
        throw std::invalid_argument("the form has no output field");
    return *found;
}

std::string resultAnnouncement(const FormDescription& form, std::string_view result)
{
    std::string words(accessibleName(form, outputField(form)));
    words += ' ';
    words += result;
    return words;
}

std::optional<std::string> announcementOfWrite(const FormDescription& form, const ControlDescription& control,
                                               std::string_view text)
{
    // The output field is matched by name, so only the control named like outputField's result
    // announces.
    if (control.kind != ControlKind::Edit || !control.readOnly || outputField(form).name != control.name)
        return std::nullopt;
    return resultAnnouncement(form, text);
}

}  // namespace ui
