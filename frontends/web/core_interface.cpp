// SPDX-License-Identifier: MIT
// The core as the page calls it: one click, by the button's name, on the two fields' texts (UTF-8
// with their lengths, so a text with a NUL in it arrives whole) and the separator; what a result
// announces; an error report as its box shows it and as copying gives it; and the separator for
// the browser's language. The rules live once, in C++; the page only realises them.
#include "calc/decimal_separator.h"
#include "calc/errors.h"
#include "ui/accessibility.h"
#include "ui/form1_description.h"
#include "ui/handlers.h"
#include "ui/report_text.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What the last click gave: the result text and its announcement, or the error report's text,
// its error class and how its box shows it.
std::string answer;
std::string announcement;
std::string_view errorClass;
std::u16string report;
ui::ShownReport shownReport;
// What the last copy from the report gives.
std::u16string copied;

}  // namespace

extern "C" {

// 1: a result, in rechner_answer(); 0: an error, whose report text is rechner_answer() and whose
// class is rechner_error_class(); -1: `control` names no button that runs an operation.
EMSCRIPTEN_KEEPALIVE int rechner_click(const char* control, const char* x1, std::size_t x1Size, const char* x2,
                                       std::size_t x2Size, int separator)
{
    const ui::ControlDescription* button = ui::findControl(ui::form1Description(), control);
    const ui::ClickHandler* handler = button == nullptr ? nullptr : ui::findHandler(button->onClick);
    if (handler == nullptr)
        return -1;
    const calc::NumberFormat format{static_cast<char>(separator)};
    const calc::Outcome outcome = (*handler)({x1, x1Size}, {x2, x2Size}, format);
    if (outcome.ok()) {
        answer = outcome.text();
        // The page writes the answer into the output field.
        const ui::FormDescription& form = ui::form1Description();
        announcement = ui::announcementOfWrite(form, ui::outputField(form), answer).value_or(std::string());
        errorClass = {};
        return 1;
    }
    answer = calc::reportText(outcome.message());
    errorClass = outcome.className();
    report = ui::utf16FromUtf8(answer);
    shownReport = ui::showReport(report);
    return 0;
}

// The words spoken for the last result (UTF-8).
EMSCRIPTEN_KEEPALIVE const char* rechner_announcement()
{
    return announcement.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t rechner_announcement_size()
{
    return announcement.size();
}

// The last report's text as its box shows it (UTF-16), and where a line may break inside it.
EMSCRIPTEN_KEEPALIVE const char16_t* rechner_report_shown()
{
    return shownReport.text.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t rechner_report_shown_size()
{
    return shownReport.text.size();
}

EMSCRIPTEN_KEEPALIVE const std::size_t* rechner_report_breaks()
{
    return shownReport.breaks.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t rechner_report_break_count()
{
    return shownReport.breaks.size();
}

// What a selection of the shown text from `from` to `to` copies; the text is rechner_copied().
EMSCRIPTEN_KEEPALIVE std::size_t rechner_report_copy_selection(std::size_t from, std::size_t to)
{
    copied = ui::copiedSelection(shownReport, report, from, to);
    return copied.size();
}

// What Ctrl+C on the report box copies, under its caption (UTF-16).
EMSCRIPTEN_KEEPALIVE std::size_t rechner_report_copy_box(const char16_t* caption, std::size_t size)
{
    copied = ui::copiedReport({caption, size}, report, ui::kReportButton);
    return copied.size();
}

EMSCRIPTEN_KEEPALIVE const char16_t* rechner_copied()
{
    return copied.data();
}

EMSCRIPTEN_KEEPALIVE const char* rechner_answer()
{
    return answer.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t rechner_answer_size()
{
    return answer.size();
}

// A literal's data, so it ends in a NUL; empty after a result.
EMSCRIPTEN_KEEPALIVE const char* rechner_error_class()
{
    return errorClass.empty() ? "" : errorClass.data();
}

// The separator for the browser's decimal mark (UTF-8), as a character code.
EMSCRIPTEN_KEEPALIVE int rechner_separator_from_mark(const char* mark, std::size_t size)
{
    return static_cast<unsigned char>(calc::separatorFromLocaleMark({mark, size}));
}

}  // extern "C"
