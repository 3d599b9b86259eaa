// SPDX-License-Identifier: MIT
#include "frontends/qt/application.h"

#include "frontends/qt/report_box.h"
#include "frontends/qt/toolkit_start.h"
#include "ui/form1_description.h"
#include "ui/format_settings.h"
#include "frontends/qt/error_hook.h"
#include "ui/title_rule.h"

#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

TApplication* Application = nullptr;

QString applicationTitle(const QString& executablePath)
{
    const auto lowerCase = [](std::u16string_view text) {
        return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()))
            .toLower()
            .toStdU16String();
    };
    return QString::fromStdU16String(ui::applicationTitle(executablePath.toStdU16String(), u"/", lowerCase));
}

TApplication::TApplication(int argc, char** argv)
    : TApplication(prepareToolkitStart(applicationTitle(executablePath(argc > 0 ? argv[0] : nullptr))))
{
}

// Qt takes the title as the program's name, so wherever it names the program by itself (the
// caption it puts on a window without one, the window class) it says what the error reports
// say; for an empty title that is nothing.
TApplication::TApplication(ToolkitStart& start)
    : QApplication(start.argc, start.argv), title_(start.programName)
{
    toolkitStarted();
    Application = this;
    SetExceptionHandler([this](QObject* Sender) { HandleException(Sender); });
}

TApplication::~TApplication()
{
    delete report_;
    mainForm_.reset();
    SetExceptionHandler({});
    Application = nullptr;
}

void TApplication::Initialize()
{
    Q_INIT_RESOURCE(rechner);
    // Read as PNG, which Qt decodes itself: left to guess the format, Qt first loads every
    // image format plugin (GIF, ICO, JPEG with libjpeg) to ask each whether it reads PNG, a
    // noticeable part of the start-up.
    // Title bars, task switchers and docks each pick the size they draw; the larger sizes come
    // from the desktop entry's icon theme.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        QImageReader image(QStringLiteral(":/icons/hicolor/%1x%1/apps/rechner.png").arg(size), "png");
        image.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(image.read()));
    }
    setWindowIcon(icon);
    // Wayland compositors know a window's icon and name only from its desktop entry.
    setDesktopFileName(QStringLiteral(RECHNER_APP_ID));

    // Qt's own texts (context menus, the OK button) in German whatever LANGUAGE says.
    if (qtTexts_.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTexts_);

    // The window's font is not installed on Linux.
    const ui::FormDescription& form = ui::form1Description();
    QStringList standIns;
    for (const std::string_view font : ui::standInFonts(form))
        standIns << QString::fromUtf8(font.data(), static_cast<qsizetype>(font.size()));
    QFont::insertSubstitutions(QString::fromUtf8(form.fontName.data(), static_cast<qsizetype>(form.fontName.size())),
                               standIns);

    // Before any window exists, so the first calculation already reads and writes the user's
    // mark; the same function as rechner-eval's, so the two programs always agree.
    ReadLocaleFormatSettings();
}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    mainForm_->show();
    exec();
}

void TApplication::HandleException(QObject*)
{
    // A drag or a pressed button holding the mouse would otherwise stay captured behind the box.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (const std::optional<std::string> report = ui::errorReport(std::current_exception()))
        ShowReport(*report);
}

void TApplication::ShowReport(const std::string& report)
{
    QPointer<QWidget> focus = focusWidget();
    const QString text = QString::fromStdString(report);
    // One report at a time: the box is modal and every control refuses input while it is open,
    // so this only happens if an error escapes some other event meanwhile.
    if (report_ && report_->isVisible()) {
        qWarning("error while an error report is open: %s", qPrintable(text));
        return;
    }
    if (!report_ || report_->parentWidget() != mainForm_.get()) {
        delete report_;
        report_ = new TErrorReport(title_, text, mainForm_.get());
    } else {
        report_->SetReport(title_, text);
    }
    report_->exec();
    if (focus) {
        focus->activateWindow();
        focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(receiver);
        return true;
    }
}

bool TApplication::event(QEvent* event)
{
    // Linux never announces a locale change; other platforms do.
    if (event->type() == QEvent::LocaleChange)
        ReadLocaleFormatSettings();
    return QApplication::event(event);
}
