// SPDX-License-Identifier: MIT
#include "frontends/win32/error_hook.h"

#include <utility>

namespace {

// Built on first use, so it exists whatever order static objects are initialised in.
TExceptionHandler& registered()
{
    static TExceptionHandler handler;
    return handler;
}

}  // namespace

void SetExceptionHandler(TExceptionHandler handler)
{
    registered() = std::move(handler);
}

void HandleEventException(TObject* Sender) noexcept
{
    // What the handler throws stops here: leaving a noexcept function would end the program.
    try {
        if (registered())
            registered()(Sender);
    } catch (...) {
    }
}
