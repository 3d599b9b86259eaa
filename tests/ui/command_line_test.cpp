// SPDX-License-Identifier: MIT
// The command line is ignored: the program is started here with Qt's own options, and none of
// them may change anything. (Qt's environment variables still work; this test runs offscreen
// through QT_QPA_PLATFORM.)
#include "window_support.h"

#include <QStyle>

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(showMainWindow()); }

    void toolkitGotOnlyTheProgramName()
    {
        // A list holding only the title shows that neither `argv[0]` nor any option reached
        // `QCoreApplication`.
        QCOMPARE(QCoreApplication::arguments(), QStringList{Application->Title()});
    }

    void platformComesFromTheEnvironment()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    }

    void windowAsDescribed()
    {
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Form1"));
        // The geometry is the described one, not the 300x200+0+0 from `-qwindowgeometry`.
        QCOMPARE(Form1->frameGeometry(), QRect(192, 114, 696, 480));
    }

    void lookAndDirectionUnchanged()
    {
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(Form1->layoutDirection(), Qt::LeftToRight);
        // The style is "fusion", not "windows" from `-style`, and the style sheet stays empty.
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
        QCOMPARE(qApp->styleSheet(), QString());
        QCOMPARE(Form1->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    }
};

int main(int argc, char** argv)
{
    // The stylesheet file holds a real rule, so if `-stylesheet` were honoured the application's
    // style sheet would come out non-empty. The temporary file stays open until `main` returns,
    // which keeps its path valid while the application starts.
    QTemporaryFile styleSheet;
    if (!styleSheet.open())
        return 2;
    styleSheet.write("* { color: red; }");
    styleSheet.flush();
    const QByteArray styleSheetPath = styleSheet.fileName().toLocal8Bit();
    // Each entry after the program name is an option Qt itself would parse. The tests below check
    // that none of them took effect. Like a C `argv`, the array ends in `nullptr`.
    const char* options[] = {argv[0],
                             "-qwindowtitle", "Hallo",
                             "-qwindowgeometry", "300x200+0+0",
                             "-style", "windows",
                             "-stylesheet", styleSheetPath.constData(),
                             "-platform", "minimal",
                             "-reverse",
                             "-qwindowicon", "/nonexistent.png",
                             "-session", "xyz",
                             "-graphicssystem", "raster",
                             nullptr};
    // `std::size` counts the trailing `nullptr`, so 19 entries give an argument count of 18.
    TApplication application(static_cast<int>(std::size(options)) - 1, const_cast<char**>(options));
    application.Initialize();
    CommandLineTest test;
    // QTest parses the real command line, not the options above, so its own test-selection flags
    // still work.
    return QTest::qExec(&test, argc, argv);
}

#include "command_line_test.moc"
