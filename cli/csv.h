// SPDX-License-Identifier: MIT
// The evaluator's CSV mode: rows "x1;op;x2" as a spreadsheet exports them (RFC 4180), and every
// row back as it came with two fields appended, the result and the error message:
//
//   x1;op;x2                ->  x1;op;x2;result;error          (a first row of exactly these)
//   0,1;+;0,2               ->  0,1;+;0,2;0,30;
//   1;/;0                   ->  1;/;0;;Gleitkommadivision durch Null.
//   1;+                     ->  1;+;;Zeile 3: 2 Felder statt 3
//
// Fields may be quoted ("1,5"), with a quote inside doubled (""), and a quoted field may hold
// line breaks; rows end in LF or CRLF, and each answer ends as its row did. A UTF-8 byte order
// mark at the start is skipped for reading and comes back in front of the first answer.
// The answers' fields are quoted where they hold the delimiter, a quote or a line break.
// A row that cannot be read (fields not 3, a quote left open, characters after a closing
// quote, an operation that is not one of + - * / div mod, a row longer than kMaxRowLength)
// comes back with an error naming its row; the rows after it are answered as usual.
#pragma once

#include "calc/number_format.h"
#include "cli/row_chunks.h"

#include <string_view>

namespace rechner::eval {

// The field delimiter when none is given: ";" where the decimal separator is ",", as the
// spreadsheets of such locales export, and "," otherwise.
constexpr char defaultDelimiter(calc::NumberFormat format) noexcept
{
    return format.decimalSeparator == ',' ? ';' : ',';
}

// A delimiter is one ASCII character, a tab or a visible one, but not the quote.
bool isUsableDelimiter(std::string_view text) noexcept;

// Rows longer than maxRowLength (without their line end) are answered with an error.
std::unique_ptr<RowFormat> csvRows(calc::NumberFormat format, char delimiter,
                                   std::size_t maxRowLength = kMaxRowLength);

// All of a CSV input answered in memory, in one job; for tests and the fuzz target.
std::string answerCsv(std::string_view input, calc::NumberFormat format, char delimiter);

}  // namespace rechner::eval
