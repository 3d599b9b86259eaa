// SPDX-License-Identifier: MIT
#include "frontends/qt/toolkit_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMessageLogContext>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt's messages while it starts: held back, because a start that fails ends in one line of
// ours and nothing else, and handed on as they were once it has started.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// An environment variable's value as the message quotes it: on the one line, whatever it holds.
QString quotedVariable(const char* name)
{
    QString value = qEnvironmentVariable(name);
    for (QChar& c : value) {
        if (!c.isPrint())
            c = u'?';
    }
    return value;
}

// Qt's Wayland platform comes in a package of its own (qt6-wayland); without it a Wayland
// session without X11 looks like a display that cannot be reached.
bool waylandPluginInstalled()
{
    QStringList places = QCoreApplication::libraryPaths();
    for (QString& place : places)
        place += QStringLiteral("/platforms");
    if (const QString extra = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !extra.isEmpty())
        places << extra;
    for (const QString& place : std::as_const(places)) {
        if (!QDir(place).entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

QString failedStartMessage()
{
    const QString platform = quotedVariable("QT_QPA_PLATFORM");
    const QString display = quotedVariable("DISPLAY");
    const QString wayland = quotedVariable("WAYLAND_DISPLAY");
    const bool wantsWayland = platform.startsWith(QLatin1String("wayland"))
                              || (platform.isEmpty() && display.isEmpty() && !wayland.isEmpty());
    QString reason;
    if (wantsWayland && !waylandPluginInstalled())
        reason = QStringLiteral("für Wayland fehlt Qts Plattform-Plugin \"wayland\" (Paket qt6-wayland)");
    else if (!platform.isEmpty())
        reason = QStringLiteral("die Plattform \"%1\" (QT_QPA_PLATFORM) lässt sich nicht starten").arg(platform);
    else if (display.isEmpty() && wayland.isEmpty())
        reason = QStringLiteral("keine Anzeige, weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt");
    else if (!display.isEmpty())
        reason = QStringLiteral("die Anzeige \"%1\" ist nicht erreichbar").arg(display);
    else
        reason = QStringLiteral("die Anzeige \"%1\" (WAYLAND_DISPLAY) ist nicht erreichbar").arg(wayland);
    return QStringLiteral("rechner: Das Fenster kann nicht geöffnet werden: %1.").arg(reason);
}

QtMessageHandler previousHandler = nullptr;
QList<HeldMessage>* heldMessages = nullptr;

void holdDuringStart(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        heldMessages->append({type, QByteArray(context.category), text});
        return;
    }
    // Qt would abort now, with a core dump and an English toolkit message. Nothing has been
    // done yet that could be lost, so leaving at once is safe: no destructors of a half-started Qt.
    const QByteArray line = failedStartMessage().toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

QString executablePath(const char* argv0)
{
    const QString fromSystem = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!fromSystem.isEmpty())
        return fromSystem;
    return QFileInfo(QString::fromLocal8Bit(argv0 ? argv0 : "")).absoluteFilePath();
}

ToolkitStart& prepareToolkitStart(const QString& programName)
{
    static ToolkitStart start;
    start.programName = programName;
    start.programNameBytes = programName.toLocal8Bit();
    start.argc = 1;
    start.argv[0] = start.programNameBytes.data();
    start.argv[1] = nullptr;

    // Qt would double the window at 192 pixels per inch; the form scales its controls itself
    // and keeps its outer size.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    static QList<HeldMessage> held;
    heldMessages = &held;
    previousHandler = qInstallMessageHandler(holdDuringStart);
    return start;
}

void toolkitStarted()
{
    qInstallMessageHandler(previousHandler);
    if (!heldMessages)
        return;
    for (const HeldMessage& message : std::as_const(*heldMessages)) {
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         message.category.isEmpty() ? nullptr : message.category.constData());
        if (previousHandler)
            previousHandler(message.type, context, message.text);
    }
    heldMessages->clear();
    heldMessages = nullptr;
}
