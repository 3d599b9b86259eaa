// SPDX-License-Identifier: MIT
// The core as the page calls it: one click, by the button's name, on the two fields' texts (UTF-8
// with their lengths, so a text with a NUL in it arrives whole) and the separator; plus the two
// rules the page's fields and its separator follow, so that they live once, in C++.
#include "calc/decimal_separator.h"
#include "calc/errors.h"
#include "ui/first_line.h"
#include "ui/form1_description.h"
#include "ui/handlers.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

// What the last click gave: the result text, or the error report's text and its error class.
std::string answer;
std::string_view errorClass;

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
        errorClass = {};
        return 1;
    }
    answer = calc::reportText(outcome.message());
    errorClass = outcome.className();
    return 0;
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

// Where the first line of a text that comes into a field ends (UTF-16), or -1 when it is one line.
EMSCRIPTEN_KEEPALIVE long rechner_first_line_end(const char16_t* text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        if (ui::isLineBreak(text[i]))
            return static_cast<long>(i);
    }
    return -1;
}

}  // extern "C"
