// SPDX-License-Identifier: MIT
// What assistive technology is told about the window, from Form1's description: each control's
// name and description, and the words spoken when a result arrives.
#pragma once

#include "ui/form1_description.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui {

// A control's accessible name: its own, else the caption of the label that names it (a field
// is "x1=" by its label), else its caption.
std::string_view accessibleName(const FormDescription& form, const ControlDescription& control) noexcept;

// The field the window writes its results into: the read-only one.
const ControlDescription& outputField(const FormDescription& form);

// Spoken when the window writes a result into its output field: the field's name and the
// result ("Ergebnis 15,00"), so that a screen reader user hears it without moving there. The
// same result twice is announced twice.
std::string resultAnnouncement(const FormDescription& form, std::string_view result);

// Whether and what is announced when the program writes `text` into `control`, the one rule
// every front end follows: a text written into the output field is a result and is announced in
// resultAnnouncement's words, each time it is written; a text written into any other control is
// not (the program writes there only what the user typed or chose).
std::optional<std::string> announcementOfWrite(const FormDescription& form, const ControlDescription& control,
                                               std::string_view text);

}  // namespace ui
