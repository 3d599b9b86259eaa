// SPDX-License-Identifier: MIT
// What assistive technology sees of a TEdit, in place of Qt's own line-edit accessible.
//
// - Text attributes span the whole text. Qt's reports a range of length zero at every offset,
//   and Orca then reads every field one character short ("1" for 12, "36,0" for "36,00").
// - Writes over the accessibility interfaces (insert, delete, replace, set the value) go
//   through the field as typing does (its validator, its undo), and a read-only field refuses
//   them all: only the program changes what it shows. Qt's own wrote into a read-only field.
// - A read-only field reports itself read-only and not editable.
// - While a modal window is open that the field is not part of, it refuses every write too.
#pragma once

// Makes Qt use this accessible for every TEdit; call once the application object exists.
void InstallEditAccessible();
