// SPDX-License-Identifier: MIT
// What every front end's application does alike, whatever its toolkit: the program's entry, the
// creation of the main form, and the default error handler's rule. A front end's TApplication
// has Initialize(), CreateForm(), Run() and HandleException(), and realises only what its toolkit
// needs: the start, the event loop, the report box.
#pragma once

#include "calc/errors.h"
#include "ui/exceptions.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace ui {

// The default error handler's rule: the error report an exception gives. An EAbort gives none:
// it is silent. Any other of the window's exceptions (ui/exceptions.h) gives its message
// completed as a report (calc::reportText), anything else the empty report. Inline, so that it
// catches with the exceptions of the code that includes it: the WebAssembly build compiles the
// window's logic without catching, and only its tests with.
inline std::optional<std::string> errorReport(std::exception_ptr error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return std::nullopt;
    } catch (const Exception& exception) {
        return calc::reportText(exception.message());
    } catch (...) {
        return calc::reportText({});
    }
}

// Creates the main form and stores it in `reference`, which stays empty when construction fails;
// `keep` takes the form over.
template <class Form, class Keep>
void createForm(Form*& reference, Keep keep)
{
    reference = nullptr;
    auto form = std::make_unique<Form>();
    reference = form.get();
    keep(std::move(form));
}

// The program's entry: the application starts up, creates the main form into `mainForm` and
// runs until it is closed. An error on the way goes to the default error handler.
template <class Application, class Form>
int runApplication(Application& application, Form*& mainForm) noexcept
{
    try {
        application.Initialize();
        application.CreateForm(mainForm);
        application.Run();
    } catch (...) {
        application.HandleException(nullptr);
    }
    return 0;
}

}  // namespace ui
