// SPDX-License-Identifier: MIT
// CSV mode of rechner-eval, run in-process: what comes back for each kind of row, and that it
// does not depend on where the input was cut into pieces.
#include "cli/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using rechner::eval::answerInMemory;
using rechner::eval::csvRows;

constexpr calc::NumberFormat kComma{','};
constexpr calc::NumberFormat kPoint{'.'};

struct CsvCase {
    const char* what;
    std::string input;
    std::string expected;
    calc::NumberFormat format = kComma;
    char delimiter = ';';
};

// The answers, checked to be the same whether the input comes whole, byte by byte or in pieces
// of a few bytes, which puts a piece's end at every place in a row: in a quoted field, between
// the CR and LF of a line end, inside the byte order mark.
std::string answerEveryWay(const CsvCase& c)
{
    const auto format = csvRows(c.format, c.delimiter);
    const std::string whole = answerInMemory(*format, c.input, c.input.size());
    for (std::size_t piece : {1, 2, 3, 5, 7, 64})
        EXPECT_EQ(answerInMemory(*format, c.input, piece), whole) << "in pieces of " << piece;
    return whole;
}

void expectAnswers(std::initializer_list<CsvCase> cases)
{
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(answerEveryWay(c), c.expected);
    }
}

TEST(Csv, RowsComeBackAsTheyCameWithResultAndError)
{
    expectAnswers({
        {"results and every error class",
         "0,1;+;0,2\n7;div;2\n-7;mod;2\n1;/;8\n1e20;*;1e10\n1;/;0\n0;/;0\n1;div;0\n1e39;+;1\nabc;-;1\n",
         "0,1;+;0,2;0,30;\n7;div;2;3;\n-7;mod;2;-1;\n1;/;8;0,13;\n1e20;*;1e10;1,00000001504747E30;\n"
         "1;/;0;;Gleitkommadivision durch Null.\n0;/;0;;Ungültige Gleitkommaoperation.\n"
         "1;div;0;;Division durch Null.\n1e39;+;1;;Gleitkommaüberlauf.\n"
         "abc;-;1;;'abc' ist kein gültiger Gleitkommawert.\n"},
        {"the header, only as the first row",
         "x1;op;x2\n2;*;3\nx1;op;x2\n",
         "x1;op;x2;result;error\n2;*;3;6,00;\nx1;op;x2;;Zeile 3: 'op' ist keine Rechenart (+ - * / div mod)\n"},
        {"a quoted header", "\"x1\";\"op\";\"x2\"\n", "\"x1\";\"op\";\"x2\";result;error\n"},
        {"a header is exact", "X1;op;x2\n", "X1;op;x2;;Zeile 1: 'op' ist keine Rechenart (+ - * / div mod)\n"},
        {"each row ends as it came: CRLF, LF, none",
         "1;+;1\r\n2;+;2\n3;+;3", "1;+;1;2,00;\r\n2;+;2;4,00;\n3;+;3;6,00;"},
        {"a last CR without LF is a line end", "1;+;1\r", "1;+;1;2,00;\r"},
        {"an empty input", "", ""},
        {"quoted fields, doubled quotes, the delimiter inside quotes",
         "\"1,5\";\"*\";\"2\"\n\"2\";div;1\n\"a\"\"b\";+;1\n\"1;5\";+;1\n",
         "\"1,5\";\"*\";\"2\";3,00;\n\"2\";div;1;2;\n"
         "\"a\"\"b\";+;1;;\"'a\"\"b' ist kein gültiger Gleitkommawert.\"\n"
         "\"1;5\";+;1;;\"'1;5' ist kein gültiger Gleitkommawert.\"\n"},
        {"a quoted field holds a line break, and the rows after it keep their numbers",
         "\"1\n2\";+;1\r\n1;+\r\n", "\"1\n2\";+;1;;\"'1\n2' ist kein gültiger Gleitkommawert.\"\r\n"
                                    "1;+;;Zeile 2: 2 Felder statt 3\r\n"},
        {"a quote inside an unquoted field is an ordinary character",
         "1\"5;+;1\n", "1\"5;+;1;;\"'1\"\"5' ist kein gültiger Gleitkommawert.\"\n"},
    });
}

TEST(Csv, BadRowsSayWhichRowAndTheRestGoOn)
{
    expectAnswers({
        {"fields not three",
         "1;+\n1;+;2;3\n\n1\n1;+;2;\n4;+;4\n",
         "1;+;;Zeile 1: 2 Felder statt 3\n1;+;2;3;;Zeile 2: 4 Felder statt 3\n;;Zeile 3: 1 Feld statt 3\n"
         "1;;Zeile 4: 1 Feld statt 3\n1;+;2;;;Zeile 5: 4 Felder statt 3\n4;+;4;8,00;\n"},
        {"an operation that is not one of the six",
         "1;plus;2\n1;;2\n1;DIV;2\n1; +;2\n",
         "1;plus;2;;Zeile 1: 'plus' ist keine Rechenart (+ - * / div mod)\n"
         "1;;2;;Zeile 2: '' ist keine Rechenart (+ - * / div mod)\n"
         "1;DIV;2;;Zeile 3: 'DIV' ist keine Rechenart (+ - * / div mod)\n"
         "1; +;2;;Zeile 4: ' +' ist keine Rechenart (+ - * / div mod)\n"},
        {"text after a closing quote",
         "\"1\"x;+;1\n\"1\" ;+;1\n2;+;2\n",
         "\"1\"x;+;1;;Zeile 1: Zeichen nach dem schließenden Anführungszeichen\n"
         "\"1\" ;+;1;;Zeile 2: Zeichen nach dem schließenden Anführungszeichen\n2;+;2;4,00;\n"},
        // A quote that is never closed would take every row after it into its field: from its
        // line on, each line is read as a row of its own.
        {"a quote left open up to the end",
         "1;+;1\n\"2;+;2\n3;+;3\r\n\"4\";+;\"4\n5;+;5",
         "1;+;1;2,00;\n\"2;+;2;;Zeile 2: Anführungszeichen nicht geschlossen\n3;+;3;6,00;\r\n"
         "\"4\";+;\"4;;Zeile 4: Anführungszeichen nicht geschlossen\n5;+;5;10,00;"},
        {"an error message is quoted where it holds a quote or a line break",
         "\"\"\"\";+;1\n",
         "\"\"\"\";+;1;;\"'\"\"' ist kein gültiger Gleitkommawert.\"\n"},
    });
}

TEST(Csv, ByteOrderMarkIsSkippedForReadingAndComesBack)
{
    const std::string bom = "\xEF\xBB\xBF";
    expectAnswers({
        {"before a header", bom + "x1;op;x2\r\n1;+;1\r\n", bom + "x1;op;x2;result;error\r\n1;+;1;2,00;\r\n"},
        {"before a quoted field", bom + "\"1\";+;1\n", bom + "\"1\";+;1;2,00;\n"},
        {"only at the start", "1;+;1\n" + bom + "1;+;1\n",
         "1;+;1;2,00;\n" + bom + "1;+;1;;'" + bom + "1' ist kein gültiger Gleitkommawert.\n"},
        // Two bytes of the mark and then a quote: the quote is inside an unquoted field.
        {"half a mark", "\xEF\xBB\"1\";+;1\n",
         "\xEF\xBB\"1\";+;1;;\"'\xEF\xBB\"\"1\"\"' ist kein gültiger Gleitkommawert.\"\n"},
    });
}

TEST(Csv, TheDelimiterFollowsTheSeparatorOrIsGiven)
{
    EXPECT_EQ(rechner::eval::defaultDelimiter(kComma), ';');
    EXPECT_EQ(rechner::eval::defaultDelimiter(kPoint), ',');
    expectAnswers({
        {"separator \".\": comma", "x1,op,x2\n0.1,+,0.2\n\"1,5\",+,1\n",
         "x1,op,x2,result,error\n0.1,+,0.2,0.30,\n\"1,5\",+,1,,\"'1,5' ist kein gültiger Gleitkommawert.\"\n",
         kPoint, ','},
        {"a tab", "x1\top\tx2\n1,5\t*\t2\n", "x1\top\tx2\tresult\terror\n1,5\t*\t2\t3,00\t\n", kComma, '\t'},
        // The delimiter may be the separator itself: numbers are then quoted, and so is a result.
        {"the separator as delimiter", "\"0,5\",+,\"1\"\n", "\"0,5\",+,\"1\",\"1,50\",\n", kComma, ','},
        {"a semicolon where the point separates", "0.5;+;1\n", "0.5;+;1;1.50;\n", kPoint, ';'},
    });
}

// The limit is 16 MiB (tests/cli/jobs_test.cpp sends such rows); here a limit of 8 bytes shows
// the edges, with the long rows cut at every place.
TEST(Csv, ARowLongerThanTheLimitIsAnsweredAndTheNextOneStillCounts)
{
    const auto format = csvRows(kComma, ';', 8);
    const struct {
        const char* what;
        std::string input;
        std::string expected;
    } cases[] = {
        {"at the limit, with either line end", "12;+;345\n12;+;345\r\n\"1\";+;2\n",
         "12;+;345;357,00;\n12;+;345;357,00;\r\n\"1\";+;2;3,00;\n"},
        {"beyond it, with either line end or none",
         "1;+;1\n123;+;345\n2;+;2\r\n123;+;345\r\n1234567890123;+;1",
         "1;+;1;2,00;\n;;;;Zeile 2: länger als 8 Bytes\n2;+;2;4,00;\r\n;;;;Zeile 4: länger als 8 Bytes\r\n"
         ";;;;Zeile 5: länger als 8 Bytes"},
        {"a quoted line break counts", "\"1\n\n\n\n\n\";+;1\n1;+;1\n",
         ";;;;Zeile 1: länger als 8 Bytes\n1;+;1;2,00;\n"},
        {"the byte order mark counts towards the first row",
         "\xEF\xBB\xBF" "12;+;345\n1;+;1\n", ";;;;Zeile 1: länger als 8 Bytes\n1;+;1;2,00;\n"},
        {"a first row within the limit with its mark", "\xEF\xBB\xBF" "1;+;1\n", "\xEF\xBB\xBF" "1;+;1;2,00;\n"},
        {"a quote open beyond the limit takes the rest", "1;+;1\n\"1;+;1\n2;+;2\n",
         "1;+;1;2,00;\n;;;;Zeile 2: länger als 8 Bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string whole = answerInMemory(*format, c.input, c.input.size());
        EXPECT_EQ(whole, c.expected);
        for (std::size_t piece : {1, 2, 3, 5})
            EXPECT_EQ(answerInMemory(*format, c.input, piece), whole) << "in pieces of " << piece;
    }
}

}  // namespace
