// SPDX-License-Identifier: MIT
#include "frontends/qt/error_hook.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace {

TExceptionHandler& registeredHandler()
{
    static TExceptionHandler handler;
    return handler;
}

// Without an application to show it, the error must still not vanish, nor end the program.
void writeToStandardError() noexcept
{
    try {
        throw;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error in an event handler: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "error in an event handler\n");
    }
}

}  // namespace

void SetExceptionHandler(TExceptionHandler handler)
{
    registeredHandler() = std::move(handler);
}

void HandleEventException(QObject* Sender) noexcept
{
    const TExceptionHandler& handler = registeredHandler();
    if (!handler) {
        writeToStandardError();
        return;
    }
    try {
        handler(Sender);
    } catch (...) {
        writeToStandardError();
    }
}
