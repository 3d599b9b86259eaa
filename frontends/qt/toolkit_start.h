// SPDX-License-Identifier: MIT
// How the toolkit is started.
//
// - With the program's name and nothing else: the command line is ignored, so Qt's own options
//   (-qwindowtitle, -qwindowgeometry, -style, -platform, -reverse …) change nothing. Its
//   environment variables still work.
// - Without Qt's own high-DPI scaling: the window keeps its outer size in screen pixels at
//   every resolution and scales its controls itself (TForm).
// - A start that cannot open any window (no display) ends the program with one line on
//   standard error and exit status 1, instead of Qt's abort.
#pragma once

#include <QByteArray>
#include <QString>

struct ToolkitStart {
    QString programName;
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
    QByteArray programNameBytes;
};

// Call right before constructing the QApplication, with the program's name, and pass it the
// returned argc and argv; they stay valid as long as the program runs.
ToolkitStart& prepareToolkitStart(const QString& programName);

// Call once the QApplication exists: from here on Qt's messages go where they went before.
void toolkitStarted();

// The executable's full path, read before Qt is started: from the system where it tells,
// otherwise from argv[0] as given.
QString executablePath(const char* argv0);
