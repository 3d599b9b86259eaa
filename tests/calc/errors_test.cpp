// SPDX-License-Identifier: MIT
#include "calc/errors.h"

#include <gtest/gtest.h>

namespace {

// The full stop an error report adds to a message.
TEST(ReportText, AddsAFullStopOnlyAfterCharactersSortingAfterIt)
{
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Division durch Null", "Division durch Null."},
        {"Integerüberlauf", "Integerüberlauf."},
        {"'abc' ist kein gültiger Gleitkommawert", "'abc' ist kein gültiger Gleitkommawert."},
        {"Zahl 7", "Zahl 7."},
        {"", ""},  // an empty message stays empty, not "."
        {"Schon fertig.", "Schon fertig."},
        {"Achtung!", "Achtung!"},
        {"(geklammert)", "(geklammert)"},
        {"endet mit Blank ", "endet mit Blank "},
        {"a,", "a,"},
        {"endet mit -", "endet mit -"},   // "-" sorts just before "."
        {"endet mit /", "endet mit /."},  // "/" just after it
        {"Größe", "Größe."},
        {"Maß", "Maß."},
        {"endet mit ü", "endet mit ü."},  // UTF-8 bytes sort after every ASCII character
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc::reportText(c.message), c.shown) << "message: " << c.message;
}

}  // namespace
