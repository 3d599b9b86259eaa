// SPDX-License-Identifier: MIT
// Where an error that leaves an event handler goes.
//
// Qt calls our code only through the controls' dispatch (TButton's click), and Debian builds
// Qt's widget libraries without unwind tables, so no exception may travel back into Qt. The
// dispatch catches whatever a handler throws and hands it to the one handler the application
// registers at start-up (it shows the error report); the toolkit itself knows nothing of the
// application or of the kinds of error.
#pragma once

#include <functional>

class QObject;

// Runs inside a catch block, with the control whose event was being handled; it rethrows
// (`throw;`) to look at the error. An exception it lets out is written to standard error.
using TExceptionHandler = std::function<void(QObject* Sender)>;

// Registers the application's handler; an empty one restores the default, which writes the
// error to standard error and lets the program go on.
void SetExceptionHandler(TExceptionHandler handler);

// Hands the error being caught to the registered handler. Call it only from a catch block.
void HandleEventException(QObject* Sender) noexcept;
