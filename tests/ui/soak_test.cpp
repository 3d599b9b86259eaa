// SPDX-License-Identifier: MIT
// The window under load: thousands of operations through the real TForm1, about half of them
// ending in an error report that is closed again, in random order and by every way a user has
// of typing, pressing and closing. After each step the output field must be right and the
// window usable (active, enabled, the focus back where it was, no box left over).
//
//   RECHNER_SOAK_STEPS   number of operations (default 5000; the sanitizer build runs fewer)
//   RECHNER_SOAK_SEED    seed of the random order (default fixed, printed at the start)
//
// Runs under de_DE.UTF-8, so results carry a ",".
#include "window_support.h"

#include "frontends/qt/report_box.h"
#include "frontends/qt/form1.h"

#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>

#include <algorithm>
#include <span>

namespace {

using Button = TButton* TForm1::*;

// Operations with known results; a null `result` means an error report with `report` as text.
struct SoakCase {
    Button button;
    const char* x1;
    const char* x2;
    const char* result;
    const char* report;
};

// The report for a text that is not a number, as conversionError() writes it.
#define CONVERSION(text) "'" text "' ist kein gültiger Gleitkommawert."

const SoakCase successes[] = {
    {&TForm1::btnPlus, "0,1", "0,2", "0,30", nullptr},
    {&TForm1::btnMinus, "1", "3", "-2,00", nullptr},
    {&TForm1::btnMal, "2,5", "-4", "-10,00", nullptr},
    {&TForm1::btnMal, "0", "-5", "0,00", nullptr},
    {&TForm1::btnGeteilt, "1", "8", "0,13", nullptr},
    {&TForm1::btnGeteilt, "5", "8", "0,63", nullptr},
    {&TForm1::btnGeteilt, "-1", "3", "-0,33", nullptr},
    {&TForm1::btnPlus, "16777217", "0", "16777216,00", nullptr},
    {&TForm1::btnMal, "1e20", "1e10", "1,00000001504747E30", nullptr},
    {&TForm1::btnMinus, "3e38", "3e38", "0,00", nullptr},
    {&TForm1::btnMal, "1e-30", "1e-30", "0,00", nullptr},
    {&TForm1::btnPlus, "1e-40", "0", "0,00", nullptr},
    {&TForm1::btnDivision, "7", "2", "3", nullptr},
    {&TForm1::btnDivision, "-7", "2", "-3", nullptr},
    {&TForm1::btnDivision, "7,9", "2,9", "3", nullptr},
    {&TForm1::btnDivision, "1e19", "5", "0", nullptr},
    {&TForm1::btnDivision, "2147483648", "1", "-2147483648", nullptr},
    {&TForm1::btnRest, "7", "2", "1", nullptr},
    {&TForm1::btnRest, "-7", "2", "-1", nullptr},
    {&TForm1::btnRest, "7", "-2", "1", nullptr},
    {&TForm1::btnRest, "16777217", "20000000", "16777216", nullptr},
};

const SoakCase failures[] = {
    {&TForm1::btnMal, "1e20", "1e20", nullptr, "Gleitkommaüberlauf."},
    {&TForm1::btnPlus, "3e38", "3e38", nullptr, "Gleitkommaüberlauf."},
    {&TForm1::btnPlus, "1e39", "abc", nullptr, "Gleitkommaüberlauf."},
    {&TForm1::btnPlus, "abc", "1e39", nullptr, CONVERSION("abc")},
    {&TForm1::btnGeteilt, "1", "0", nullptr, "Gleitkommadivision durch Null."},
    {&TForm1::btnGeteilt, "1", "1e-50", nullptr, "Gleitkommadivision durch Null."},
    {&TForm1::btnGeteilt, "0", "0", nullptr, "Ungültige Gleitkommaoperation."},
    {&TForm1::btnDivision, "5", "1e19", nullptr, "Division durch Null."},
    {&TForm1::btnDivision, "5", "0,9", nullptr, "Division durch Null."},
    {&TForm1::btnDivision, "-2147483648", "-1", nullptr, "Integerüberlauf."},
    {&TForm1::btnRest, "-2147483648", "-1", nullptr, "Integerüberlauf."},
    {&TForm1::btnRest, "1", "0", nullptr, "Division durch Null."},
    {&TForm1::btnMinus, "", "7", nullptr, CONVERSION("")},
    {&TForm1::btnMinus, "7", "zwei", nullptr, CONVERSION("zwei")},
    {&TForm1::btnMal, "Größe", "2", nullptr, CONVERSION("Größe")},
    {&TForm1::btnRest, "<b>x</b>", "2", nullptr, CONVERSION("<b>x</b>")},
    {&TForm1::btnPlus, "1.5", "2", nullptr, CONVERSION("1.5")},
};

int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Puts `text` into `field` the way this step draws: through the toolkit's setter, by typing
// over the selected text, or by pasting over it. QTest types ASCII only; other texts are pasted.
void enter(TEdit* field, const QString& text, quint32 how)
{
    if (how == 1 && std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; }))
        how = 2;
    if (how == 0) {
        field->SetText(text.toStdString());
        return;
    }
    field->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_A, Qt::ControlModifier);
    // Typing an empty text would leave the selection standing; a delete clears it.
    if (how == 1 && !text.isEmpty()) {
        QTest::keyClicks(field, text);
    } else if (how == 1) {
        press(Qt::Key_Delete);
    } else {
        QApplication::clipboard()->setText(text);
        press(Qt::Key_V, Qt::ControlModifier);
    }
}

// Lets the window manager's part (reactivation after the box) catch up, without sleeping.
bool settles(const std::function<bool()>& ready)
{
    for (int turn = 0; turn < 1000; ++turn) {
        if (ready())
            return true;
        QCoreApplication::processEvents();
    }
    return ready();
}

// The offscreen platform says this once for every box it opens; thousands of times it would
// bury any real warning.
QtMessageHandler qtTestHandler = nullptr;

void quietAboutSizeHints(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message != QLatin1String("This plugin does not support propagateSizeHints()"))
        qtTestHandler(type, context, message);
}

}  // namespace

class SoakTest : public QObject {
    Q_OBJECT

public:
    void beforeInitialize() {}

private slots:
    void initTestCase()
    {
        qtTestHandler = qInstallMessageHandler(quietAboutSizeHints);
        QVERIFY(showMainWindow());
    }

    void thousandsOfOperations()
    {
        const int steps = environmentNumber("RECHNER_SOAK_STEPS", 5000);
        const auto seed = static_cast<quint32>(environmentNumber("RECHNER_SOAK_SEED", 4711));
        qInfo("%d steps, seed %u", steps, seed);
        QRandomGenerator random(seed);

        const QList<QWidget*> topLevelsBefore = QApplication::topLevelWidgets();
        TButton* const buttons[] = {Form1->btnPlus, Form1->btnMinus, Form1->btnMal,
                                    Form1->btnGeteilt, Form1->btnDivision, Form1->btnRest};
        QString output = Form1->edtAusgabe->text();
        int errors = 0;

        for (int step = 0; step < steps; ++step) {
            const bool failing = random.bounded(2) == 1;
            const std::span<const SoakCase> table = failing ? std::span<const SoakCase>(failures) : successes;
            const SoakCase& c = table[random.bounded(static_cast<quint32>(table.size()))];
            const QString x1 = QString::fromUtf8(c.x1);
            const QString x2 = QString::fromUtf8(c.x2);
            const QByteArray where = QStringLiteral("step %1: %2 '%3' '%4'")
                                         .arg(step)
                                         .arg((Form1->*c.button)->text(), x1, x2)
                                         .toUtf8();

            enter(Form1->edtX1, x1, random.bounded(3));
            enter(Form1->edtX2, x2, random.bounded(3));
            QVERIFY2(Form1->edtX1->text() == x1 && Form1->edtX2->text() == x2, where);

            // By mouse, or from the keyboard on the focused button.
            TButton* const button = Form1->*c.button;
            const quint32 pressing = random.bounded(4);
            if (pressing > 0)
                button->setFocus(Qt::OtherFocusReason);
            const auto reports = closingReports([&] {
                if (pressing == 0)
                    QTest::mouseClick(button, Qt::LeftButton);
                else if (pressing == 1)
                    press(Qt::Key_Return);
                else if (pressing == 2)
                    press(Qt::Key_Enter, Qt::KeypadModifier);
                else
                    press(Qt::Key_Space);
            }, static_cast<CloseBy>(random.bounded(3)));

            if (c.result) {
                output = QString::fromUtf8(c.result);
                QVERIFY2(reports.isEmpty(), where);
            } else {
                ++errors;
                QVERIFY2(reports.size() == 1 && reports[0].text == QString::fromUtf8(c.report),
                         where + " showed: " + (reports.isEmpty() ? QByteArray() : reports[0].text.toUtf8()));
            }
            QVERIFY2(Form1->edtAusgabe->text() == output, where + " output: " + Form1->edtAusgabe->text().toUtf8());
            QVERIFY2(Form1->edtX1->text() == x1 && Form1->edtX2->text() == x2, where);

            // Usable again: nothing modal, everything enabled, active, the focus on the button.
            QVERIFY2(!QApplication::activeModalWidget(), where);
            QVERIFY2(settles([] { return QApplication::activeWindow() == Form1; }), where);
            QVERIFY2(QApplication::focusWidget() == button, where);
            for (const TButton* b : buttons)
                QVERIFY2(b->isEnabled() && !b->isDown(), where);
            QVERIFY2(Form1->isEnabled() && Form1->edtX1->isEnabled() && Form1->edtX2->isEnabled(), where);
        }

        // No box is left over: one report box serves every error, hidden between them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int reportBoxes = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TErrorReport*>(w)) {
                ++reportBoxes;
                QVERIFY(!w->isVisible());
            } else {
                QVERIFY(topLevelsBefore.contains(w));
            }
        }
        QCOMPARE(reportBoxes, errors > 0 ? 1 : 0);
        qInfo("%d operations, %d error reports closed", steps, errors);
        // About half ended in a report, as drawn.
        if (steps >= 100)
            QVERIFY(errors > steps * 2 / 5 && errors < steps * 3 / 5);
    }
};

RECHNER_QTEST_MAIN(SoakTest)
#include "soak_test.moc"
