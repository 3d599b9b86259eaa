// SPDX-License-Identifier: MIT
// What every front end's application does alike: the default error handler's report for an
// exception, and the program's entry, on a stand-in application that records its steps.
#include "ui/application.h"
#include "ui/exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

template <class Error>
std::exception_ptr thrown(Error error)
{
    return std::make_exception_ptr(error);
}

TEST(DefaultErrorHandler, GivesEachErrorItsReport)
{
    const struct {
        const char* what;
        std::exception_ptr error;
        std::optional<std::string> report;
    } cases[] = {
        {"a conversion error", thrown(ui::EConvertError("'abc' ist kein gültiger Gleitkommawert")),
         "'abc' ist kein gültiger Gleitkommawert."},
        {"a division by zero", thrown(ui::EZeroDivide("Gleitkommadivision durch Null")),
         "Gleitkommadivision durch Null."},
        {"a message with its full stop", thrown(ui::EIntOverflow("Integerüberlauf.")), "Integerüberlauf."},
        {"the base class", thrown(ui::Exception("Fehler")), "Fehler."},
        // An abort is silent, whatever it says.
        {"an abort", thrown(ui::EAbort("still")), std::nullopt},
        // What is not the window's own error says nothing of itself: an empty report.
        {"a standard exception", thrown(std::runtime_error("kaputt")), ""},
        {"an int", thrown(42), ""},
        {"no error", std::exception_ptr(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::errorReport(c.error), c.report) << c.what;
}

// An application as the entry expects one, recording what it was asked to do; a step named in
// `failing` throws.
struct StandInApplication {
    std::vector<std::string> steps;
    std::string failing;
    std::unique_ptr<struct StandInForm> form;

    void step(const std::string& name)
    {
        steps.push_back(name);
        if (name == failing)
            throw ui::EConvertError(name + " ging schief");
    }
    void Initialize() { step("Initialize"); }
    template <class Form>
    void CreateForm(Form*& reference);
    void Run() { step("Run"); }
    void HandleException(void*)
    {
        const std::optional<std::string> report = ui::errorReport(std::current_exception());
        steps.push_back("report: " + report.value_or("(none)"));
    }
};

// The application whose form is being made: a form is made with no arguments, as a front end's.
StandInApplication* creating = nullptr;

struct StandInForm {
    StandInForm() { creating->step("TForm1"); }
};

template <class Form>
void StandInApplication::CreateForm(Form*& reference)
{
    creating = this;
    ui::createForm(reference, [this](std::unique_ptr<Form> created) { form = std::move(created); });
}

TEST(Entry, RunsTheStepsInOrderAndReportsTheFirstError)
{
    enum class Reference { Untouched, Empty, TheForm };
    const struct {
        const char* failing;
        std::vector<std::string> steps;
        Reference reference;
    } cases[] = {
        {"", {"Initialize", "TForm1", "Run"}, Reference::TheForm},
        {"Initialize", {"Initialize", "report: Initialize ging schief."}, Reference::Untouched},
        // A form that could not be made leaves no dangling reference.
        {"TForm1", {"Initialize", "TForm1", "report: TForm1 ging schief."}, Reference::Empty},
        {"Run", {"Initialize", "TForm1", "Run", "report: Run ging schief."}, Reference::TheForm},
    };
    for (const auto& c : cases) {
        StandInApplication application;
        application.failing = c.failing;
        // Anything but what the entry writes there, to see whether it was written.
        StandInForm* const untouched = reinterpret_cast<StandInForm*>(&application);
        StandInForm* mainForm = untouched;
        EXPECT_EQ(ui::runApplication(application, mainForm), 0) << c.failing;
        EXPECT_EQ(application.steps, c.steps) << c.failing;
        switch (c.reference) {
        case Reference::Untouched: EXPECT_EQ(mainForm, untouched) << c.failing; break;
        case Reference::Empty: EXPECT_EQ(mainForm, nullptr) << c.failing; break;
        case Reference::TheForm:
            EXPECT_NE(mainForm, nullptr) << c.failing;
            EXPECT_EQ(mainForm, application.form.get()) << c.failing;
            break;
        }
    }
}

}  // namespace
