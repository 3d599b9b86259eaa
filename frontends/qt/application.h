// SPDX-License-Identifier: MIT
// TApplication: the application object. It starts up (title, decimal separator, the toolkit's
// German texts, icon), creates and runs the main window, and is the default error handler:
// every error that leaves an event handler ends here and is shown as an error report.
#pragma once

#include "ui/application.h"

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTranslator>

#include <memory>
#include <string>

struct ToolkitStart;
class TErrorReport;

class TApplication : public QApplication {
    Q_OBJECT

public:
    // The command line is ignored: Qt is started with the program's name alone (toolkit_start.h).
    TApplication(int argc, char** argv);
    ~TApplication() override;

    void Initialize();

    // Creates the main window and stores it in `reference` (left empty when construction fails).
    template <class Form>
    void CreateForm(Form*& reference)
    {
        ui::createForm(reference, [this](std::unique_ptr<Form> form) { mainForm_ = std::move(form); });
    }

    // Shows the main window and runs the event loop until it is closed.
    void Run();

    // The default error handler. Call it from a catch handler: it shows the report that
    // ui::errorReport gives for the error, if any.
    void HandleException(QObject* Sender);

    // The error report: a modal box with the title as caption and the report's text.
    void ShowReport(const std::string& report);

    const QString& Title() const { return title_; }

    // Last resort for an error that escaped some other place where Qt calls our code; Qt's own
    // state may be damaged by then, so every handler catches before this.
    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    explicit TApplication(ToolkitStart& start);

    QString title_;
    QTranslator qtTexts_;
    std::unique_ptr<QWidget> mainForm_;
    // The one error report box, made for the first report (see TErrorReport).
    QPointer<TErrorReport> report_;
};

// The application object while it exists.
extern TApplication* Application;

// The title for an executable at `executablePath`: of the path's first 255 characters, the file
// name without directory and without everything from the first ".", every character after the
// first in lower case. A name that begins with "." gives an empty title.
QString applicationTitle(const QString& executablePath);
