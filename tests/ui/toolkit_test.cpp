// SPDX-License-Identifier: MIT
// The toolkit layer on its own: this test links the toolkit and Qt, nothing of the application
// or the calculation. What a field keeps of a text with line breaks, whichever way it comes
// in, and where an error from a button's handler goes with and without a registered handler.
#include "frontends/qt/error_hook.h"
#include "frontends/qt/tbutton.h"
#include "frontends/qt/tedit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QtTest>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace {

// What the code under test writes to standard error while `action` runs.
QByteArray standardErrorOf(const std::function<void()>& action)
{
    // Flushing before the swap keeps text buffered earlier out of the capture.
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    // The duplicate keeps the real standard error open so it can be put back once the action has
    // run.
    const int saved = dup(STDERR_FILENO);
    // Descriptor 2 now points at the temporary file, so writes through stdio and direct writes to
    // the descriptor both land there.
    dup2(fileno(capture), STDERR_FILENO);
    action();
    // Buffered output must reach the file before descriptor 2 is switched back, or it would go to
    // the real standard error.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    QByteArray written;
    // The writes left the file position at the end, so reading starts over from the beginning.
    std::rewind(capture);
    char buffer[512];
    // Reads 512-byte chunks until fread returns 0 at the end of the file.
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, capture))
        written.append(buffer, static_cast<qsizetype>(n));
    std::fclose(capture);
    return written;
}

// The ways a text reaches a field from outside.
enum class Entry { PasteKey, PasteMenu, Drop, InputMethod, SetText, Insert };

void enter(TEdit& field, Entry entry, const QString& text)
{
    switch (entry) {
    case Entry::PasteKey:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        break;
    case Entry::PasteMenu:
        QApplication::clipboard()->setText(text);
        field.paste();
        break;
    case Entry::Drop: {
        QMimeData data;
        data.setText(text);
        // Two pixels in from the right edge, the drop lands after the existing text. For "12" with
        // "34" this gives the "1234" that everyWayInKeepsTheFirstLine expects.
        const QPointF at(field.width() - 2, field.height() / 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&field, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&field, &drop);
        break;
    }
    case Entry::InputMethod: {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(&field, &event);
        break;
    }
    // Replaces the whole text instead of inserting at the caret, so this entry gives "34" where
    // the others give "1234".
    case Entry::SetText:
        field.setText(text);
        break;
    case Entry::Insert:
        field.insert(text);
        break;
    }
}

}  // namespace

// This lets Entry serve as a QTest data column type in addColumn<Entry> and QFETCH.
Q_DECLARE_METATYPE(Entry)

class ToolkitTest : public QObject {
    Q_OBJECT

private slots:
    void pastedTextKeepsItsFirstLine_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");  // 0: the caret stands at selectionStart
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caret");
        // Each row gives the text before, a selection or a caret, the pasted text, and the
        // expected text and caret. For example, "over a selection" selects the "b" of "abc", and
        // pasting "1\nb" keeps "1", which gives "a1c" with the caret at 2.
        QTest::newRow("from a terminal") << "" << 0 << 0 << "5\n" << "5" << 1;
        QTest::newRow("CR LF") << "" << 0 << 0 << "7\r\n" << "7" << 1;
        QTest::newRow("two lines") << "" << 0 << 0 << "1\n2" << "1" << 1;
        QTest::newRow("CR alone") << "" << 0 << 0 << "1\r2" << "1" << 1;
        QTest::newRow("line separator") << "" << 0 << 0 << "3\u20284" << "3" << 1;
        QTest::newRow("paragraph separator") << "" << 0 << 0 << "3\u20294" << "3" << 1;
        QTest::newRow("next line") << "" << 0 << 0 << "3\u00854" << "3" << 1;
        QTest::newRow("vertical tab") << "" << 0 << 0 << "3\v4" << "3" << 1;
        QTest::newRow("form feed") << "" << 0 << 0 << "3\f4" << "3" << 1;
        // Only a line break comes before "5", so nothing is kept and the caret stays at 0.
        QTest::newRow("empty first line") << "" << 0 << 0 << "\n5" << "" << 0;
        // A tab is not a line break, so all three characters stay and the caret ends at 3.
        QTest::newRow("tab stays") << "" << 0 << 0 << "1\t2" << "1\t2" << 3;
        QTest::newRow("tab and break") << "" << 0 << 0 << "1\t2\n3" << "1\t2" << 3;
        QTest::newRow("into the middle") << "abcd" << 2 << 0 << "1\n2" << "ab1cd" << 3;
        QTest::newRow("at the end") << "12" << 2 << 0 << "34\n" << "1234" << 4;
        QTest::newRow("over a selection") << "abc" << 1 << 1 << "1\nb" << "a1c" << 2;
        // The kept line equals the selected text, so the field reads "ab" as before, with the
        // caret at its end.
        QTest::newRow("over everything") << "ab" << 0 << 2 << "ab\nc" << "ab" << 2;
        // The second pasted line "a" matches the text after the caret, yet the result keeps only
        // one "a".
        QTest::newRow("same as the text after") << "xa" << 1 << 0 << "1\na" << "x1a" << 2;
        // A first line of 40000 characters must come through whole, with the caret after it.
        QTest::newRow("long first line") << "" << 0 << 0 << QString(40000, u'9') + "\n1"
                                         << QString(40000, u'9') << 40000;
    }

    void pastedTextKeepsItsFirstLine()
    {
        QFETCH(QString, before);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        QFETCH(int, caret);
        TEdit field;
        field.setText(before);
        if (selectionLength > 0)
            field.setSelection(selectionStart, selectionLength);
        else
            field.setCursorPosition(selectionStart);
        // Only the key paste runs here; everyWayInKeepsTheFirstLine covers the other entries.
        enter(field, Entry::PasteKey, pasted);
        QCOMPARE(field.text(), after);
        QCOMPARE(field.cursorPosition(), caret);
        // The std::string accessor must agree with the Qt text.
        QCOMPARE(field.Text(), after.toStdString());
    }

    void everyWayInKeepsTheFirstLine_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("paste by key") << Entry::PasteKey << false;
        QTest::newRow("paste from the menu") << Entry::PasteMenu << false;
        QTest::newRow("drop") << Entry::Drop << false;
        QTest::newRow("input method") << Entry::InputMethod << false;
        QTest::newRow("setText") << Entry::SetText << false;
        QTest::newRow("insert") << Entry::Insert << false;
        QTest::newRow("setText, read-only") << Entry::SetText << true;
    }

    void everyWayInKeepsTheFirstLine()
    {
        QFETCH(Entry, entry);
        QFETCH(bool, readOnly);
        TEdit field;
        field.setReadOnly(readOnly);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.setText("12");
        // With the caret at the end, the inserting entries append: "12" plus "34" gives "1234".
        field.setCursorPosition(2);
        enter(field, entry, "34\r\n56");
        QCOMPARE(field.text(), entry == Entry::SetText ? QStringLiteral("34") : QStringLiteral("1234"));
        // Typing goes on after the kept line.
        if (!readOnly) {
            // A read-only field takes no typing, so this check applies to editable fields only.
            QTest::keyClick(&field, Qt::Key_7);
            QVERIFY(field.text().endsWith(u'7'));
            QVERIFY(!field.text().contains(u'\n'));
        }
    }

    void utf8SetterKeepsTheFirstLine()
    {
        TEdit field;
        // The UTF-8 setter strips the same way: "9,00\n1" keeps "9,00".
        field.SetText("9,00\n1");
        QCOMPARE(field.Text(), "9,00");
    }

    void registeredHandlerGetsTheError()
    {
        TButton button;
        QObject* sender = nullptr;
        QString message;
        // The bare throw rethrows the exception being handled. That is valid only because the
        // handler is called while the button's exception is still active.
        SetExceptionHandler([&](QObject* Sender) {
            sender = Sender;
            try {
                throw;
            } catch (const std::exception& error) {
                message = QString::fromUtf8(error.what());
            }
        });
        button.OnClick = [](QObject*) { throw std::runtime_error("kaputt"); };
        const QByteArray written = standardErrorOf([&] { button.click(); });
        // The handler is reset before the comparisons, because a failed QCOMPARE returns early and
        // would leave it registered for later tests.
        SetExceptionHandler({});
        QCOMPARE(sender, &button);
        QCOMPARE(message, QStringLiteral("kaputt"));
        // When a handler takes the error, nothing is written to standard error.
        QCOMPARE(written, QByteArray());
    }

    void withoutAHandlerTheErrorGoesToStandardError_data()
    {
        QTest::addColumn<bool>("handlerThrows");
        QTest::newRow("no handler") << false;
        QTest::newRow("a handler that throws") << true;
    }

    void withoutAHandlerTheErrorGoesToStandardError()
    {
        QFETCH(bool, handlerThrows);
        // The handler's own exception takes the place of the button's, so its message is the one
        // printed.
        if (handlerThrows)
            SetExceptionHandler([](QObject*) { throw std::logic_error("im Handler"); });
        TButton button;
        int runs = 0;
        button.OnClick = [&](QObject*) {
            ++runs;
            throw std::runtime_error("kaputt");
        };
        const QByteArray written = standardErrorOf([&] {
            button.click();
            button.click();
        });
        SetExceptionHandler({});
        // The program goes on: the second click ran the handler again.
        QCOMPARE(runs, 2);
        const QByteArray expected = handlerThrows ? "error in an event handler: im Handler\n"
                                                  : "error in an event handler: kaputt\n";
        // Each click writes one line, so two clicks give the line twice.
        QCOMPARE(written, expected + expected);
    }
};

// The plain QTEST_MAIN is used because this test links no application layer and has no
// TApplication to create.
QTEST_MAIN(ToolkitTest)
#include "toolkit_test.moc"
