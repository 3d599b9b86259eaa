// SPDX-License-Identifier: MIT
// Where an error that leaves an event handler goes.
//
// The system calls our code through window procedures, and no C++ exception may travel back
// through the system's frames. The form's window procedure catches whatever a handler throws
// and hands it to the one handler the application registers at start-up (it shows the error
// report); the toolkit itself knows nothing of the application or of the kinds of error.
#pragma once

#include <functional>

class TObject;

// Runs inside a catch block, with the control whose event was being handled; it rethrows
// (`throw;`) to look at the error. What it lets out is dropped.
using TExceptionHandler = std::function<void(TObject* Sender)>;

// Registers the application's handler; an empty one restores the default, which drops the
// error and lets the program go on.
void SetExceptionHandler(TExceptionHandler handler);

// Hands the error being caught to the registered handler. Call it only from a catch block.
void HandleEventException(TObject* Sender) noexcept;
