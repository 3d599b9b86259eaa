// SPDX-License-Identifier: MIT
// The calculator window driven as a user drives it: keys go to the window, so Qt's focus
// handling runs; clicks go to the buttons. Runs under de_DE.UTF-8, so results carry a ",".
#include "window_support.h"

#include "ui/keyboard.h"
#include "ui/format_settings.h"
#include "ui/handlers.h"
#include "ui/exceptions.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <map>

namespace {

// `string_view` need not end in NUL, so the text is converted by its data and size.
QString qName(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// With no focused widget this gives an empty name, so a comparison fails with a readable value
// instead of dereferencing null.
QString focusName()
{
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

}  // namespace

class Form1Test : public QObject {
    Q_OBJECT

public:
    // Keeps the application font as it was when this runs, so `windowAsDescribed` can prove that
    // setting up the window left it alone.
    void beforeInitialize() { applicationFont_ = QApplication::font(); }

private:
    QFont applicationFont_;

private slots:
    void initTestCase()
    {
        QVERIFY(showMainWindow());
        // The first focus comes from the form description, so the test follows the description
        // rather than a fixed name.
        QCOMPARE(focusName(), qName(ui::firstFocus(ui::form1Description()).name));
    }

    // Runs before every test function. Other tests open report boxes or another window, so the
    // window is activated again. Focus starts in `edtX1` so key presses begin from a known
    // control.
    void init()
    {
        clearFields();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->edtX1->setFocus(Qt::OtherFocusReason);
    }

    void windowAsDescribed()
    {
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Form1"));
        // The outer window, frame included (the offscreen platform adds a thin one).
        const ui::Bounds outer = ui::form1Description().bounds;
        // The description's bounds are left, top, width and height, matching `QRect`'s
        // constructor.
        QCOMPARE(Form1->frameGeometry(), QRect(outer.left, outer.top, outer.width, outer.height));

        // Labels size themselves to their caption, from their place in the description.
        for (const auto& [label, caption, topLeft] :
             {std::tuple{Form1->lblX1, "x1=", QPoint(56, 40)}, {Form1->lblX2, "x2=", QPoint(56, 88)}}) {
            QCOMPARE(label->text(), QString::fromUtf8(caption));
            QCOMPARE(label->mapTo(Form1, QPoint()), topLeft);
            // The label's size must cover its text's advance and line height, or the caption would
            // be cut.
            QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
            QVERIFY(label->height() >= label->fontMetrics().height());
        }

        const QFontInfo font(Form1->btnDivision->font());
        QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(font.pixelSize(), 11);
        // The window's font is its own: other windows (the error report) keep the application's.
        QCOMPARE(QApplication::font(), applicationFont_);
        // The window's font differs from the application's, so the window must have set its own
        // font.
        QVERIFY(QApplication::font() != Form1->font());
    }

    // One row per non-label control, tagged with its name; `controlAsDescribed` finds the widget
    // by that tag as its object name. Labels are checked in `windowAsDescribed` because they size
    // themselves.
    void controlAsDescribed_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        for (const ui::ControlDescription& c : ui::form1Description().controls) {
            if (c.kind == ui::ControlKind::Label)
                continue;
            QTest::newRow(c.name.data()) << QRect(c.bounds.left, c.bounds.top, c.bounds.width, c.bounds.height)
                                         << QString::fromUtf8(c.caption.data(), static_cast<qsizetype>(c.caption.size()));
        }
    }

    void controlAsDescribed()
    {
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        const auto* control = Form1->findChild<QWidget*>(QTest::currentDataTag());
        QVERIFY(control);
        // The position is taken relative to `Form1`, so the scroll area between them must add no
        // offset.
        QCOMPARE(QRect(control->mapTo(Form1, QPoint()), control->size()), geometry);
        if (const auto* field = qobject_cast<const TEdit*>(control)) {
            QCOMPARE(field->text(), QString());
            // Only the output field is read-only; both input fields must accept typing.
            QCOMPARE(field->isReadOnly(), field == Form1->edtAusgabe);
        } else {
            const auto* button = qobject_cast<const TButton*>(control);
            QCOMPARE(button->text(), caption);
            // Not cut: the caption with the style's margins fits the button.
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
            // The text's advance must fit in the width minus one style margin.
            QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) <= button->width() - margin);
        }
    }

    void scrollBarsWhenSmallerThanTheControls()
    {
        const auto* area = Form1->findChild<QScrollArea*>();
        QVERIFY(area);
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        // At 400x200 the window is smaller than the 633x289 controls area in both directions, so
        // both bars must appear. `QTRY_VERIFY` waits because the layout updates through queued
        // events.
        Form1->resize(400, 200);
        QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
        QVERIFY(area->verticalScrollBar()->isVisible());
        // The whole controls' area can be scrolled into view, up to the output field's right edge
        // and the bottom row of buttons.
        QCOMPARE(area->widget()->minimumSize(), QSize(633, 289));
        Form1->resize(696, 480);
        QTRY_VERIFY(!area->horizontalScrollBar()->isVisible());
        // Back at full size, `btnPlus` is at its described place again, so no scroll offset
        // remains.
        QCOMPARE(Form1->btnPlus->mapTo(Form1, QPoint()), QPoint(272, 40));
    }

    // A control that gets the focus, by the keyboard or the program, is scrolled into view when
    // the window is smaller than its controls (the whole control, not only a field's caret).
    // The mouse wheel is e2e_resolution's: Qt passes a wheel event on from a button only when it
    // comes from the window system.
    void focusedControlIsScrolledIntoView()
    {
        auto* area = Form1->findChild<QScrollArea*>();
        Form1->resize(300, 150);
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
        // A control counts as shown only if its whole rectangle, in viewport coordinates, lies
        // inside the viewport. Partly visible counts as hidden.
        const auto shown = [area](QWidget* control) {
            return area->viewport()->rect().contains(
                QRect(control->mapTo(area->viewport(), QPoint()), control->size()));
        };
        QVERIFY(!shown(Form1->btnRest));
        Form1->btnDivision->setFocus(Qt::OtherFocusReason);
        // Tab from `btnDivision` reaches `btnRest`, which starts off-screen at 300x150.
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("btnRest"));
        QVERIFY(shown(Form1->btnRest));
        Form1->edtX1->setFocus(Qt::OtherFocusReason);
        QVERIFY(shown(Form1->edtX1));

        // The full size is restored so later tests see every control.
        Form1->resize(696, 480);
        QTRY_VERIFY(!area->verticalScrollBar()->isVisible());
    }

    // Every row of the keyboard table, on every control of its kind the keyboard reaches: the
    // focus goes where ui::focusAfter says, a click runs the button's handler, nothing is
    // nothing.
    void keyboardTable_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("control");
        const ui::FormDescription& form = ui::form1Description();
        const auto rules = ui::keyboardRules();
        // Each rule is paired with every tab-order control of the rule's kind. Rules whose action
        // is `Toolkit` get no rows. The row stores the rule's index, and `keyboardTable` reads the
        // rule back by it.
        for (std::size_t i = 0; i < rules.size(); ++i) {
            for (const ui::ControlDescription* c : ui::tabOrder(form)) {
                if (c->kind != rules[i].kind || rules[i].action == ui::KeyAction::Toolkit)
                    continue;
                QTest::addRow("%s %s %u %s", c->name.data(), ui::keyName(rules[i].key).data(), rules[i].modifiers,
                              ui::actionName(rules[i].action).data())
                    << static_cast<int>(i) << qName(c->name);
            }
        }
    }

    void keyboardTable()
    {
        QFETCH(int, row);
        QFETCH(QString, control);
        const ui::FormDescription& form = ui::form1Description();
        const ui::KeyRule rule = ui::keyboardRules()[static_cast<std::size_t>(row)];
        const ui::ControlDescription& from = *ui::findControl(form, control.toStdString());
        // Maps the description's keys to Qt keys; `Enter` is sent as `Key_Return`.
        static const std::map<ui::Key, Qt::Key> keys = {
            {ui::Key::Tab, Qt::Key_Tab},   {ui::Key::Enter, Qt::Key_Return}, {ui::Key::Space, Qt::Key_Space},
            {ui::Key::Escape, Qt::Key_Escape}, {ui::Key::Left, Qt::Key_Left}, {ui::Key::Right, Qt::Key_Right},
            {ui::Key::Up, Qt::Key_Up},     {ui::Key::Down, Qt::Key_Down},
        };
        // Each modifier bit is translated on its own; for example, `Shift|Ctrl` gives
        // `ShiftModifier|ControlModifier`.
        Qt::KeyboardModifiers modifiers;
        if (rule.modifiers & ui::Shift)
            modifiers |= Qt::ShiftModifier;
        if (rule.modifiers & ui::Ctrl)
            modifiers |= Qt::ControlModifier;
        if (rule.modifiers & ui::Alt)
            modifiers |= Qt::AltModifier;
        // Fixed operands let a click's expected output be computed below.
        Form1->edtX1->setText("7");
        Form1->edtX2->setText("2");
        Form1->findChild<QWidget*>(control)->setFocus(Qt::OtherFocusReason);
        press(keys.at(rule.key), modifiers);

        QCOMPARE(focusName(), qName(ui::focusAfter(form, from, rule.action).name));
        QString expected;
        // For a click, the expected text is whatever the button's handler returns for "7", "2" and
        // the same format settings. Every other action must leave the output empty, as `init`
        // cleared it.
        if (rule.action == ui::KeyAction::Click) {
            const std::string result = ui::resultOrRaise(ui::findHandler(from.onClick)->operator()("7", "2", FormatSettings));
            expected = QString::fromStdString(result);
        }
        QCOMPARE(Form1->edtAusgabe->text(), expected);
        QCOMPARE(Form1->edtX1->text(), QStringLiteral("7"));
        QCOMPARE(Form1->edtX2->text(), QStringLiteral("2"));
    }

    void buttonRunsItsOperation_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("x1");
        QTest::addColumn<QString>("x2");
        QTest::addColumn<QString>("expected");
        // Float operations give two decimals and integer ones none: 7/2 is "3,50" on `btnGeteilt`
        // but "3" on `btnDivision`. -7 rest 2 is -1, keeping `x1`'s sign. "0,1"/"0,2" giving
        // "0,50" shows the comma is read as the decimal sign.
        QTest::newRow("sum") << "btnPlus" << "7" << "2" << "9,00";
        QTest::newRow("difference") << "btnMinus" << "7" << "2" << "5,00";
        QTest::newRow("product") << "btnMal" << "7" << "2" << "14,00";
        QTest::newRow("quotient") << "btnGeteilt" << "7" << "2" << "3,50";
        QTest::newRow("integer quotient") << "btnDivision" << "7" << "2" << "3";
        QTest::newRow("remainder") << "btnRest" << "7" << "2" << "1";
        QTest::newRow("negative remainder") << "btnRest" << "-7" << "2" << "-1";
        QTest::newRow("decimal comma") << "btnGeteilt" << "0,1" << "0,2" << "0,50";
    }

    void buttonRunsItsOperation()
    {
        QFETCH(QString, button);
        QFETCH(QString, x1);
        QFETCH(QString, x2);
        QFETCH(QString, expected);
        Form1->edtX1->setText(x1);
        Form1->edtX2->setText(x2);
        // The local `QString` named `button` hides the helper function, so the helper is called
        // through the global scope.
        QTest::mouseClick(::button(button), Qt::LeftButton);
        QCOMPARE(Form1->edtAusgabe->text(), expected);
        // Nothing but the output field changes.
        QCOMPARE(Form1->edtX1->text(), x1);
        QCOMPARE(Form1->edtX2->text(), x2);
    }

    void errorIsReportedAndLeavesTheOutput_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("x1");
        QTest::addColumn<QString>("x2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("eightAndThree");  // what the button shows for 8 and 3 afterwards
        // The last column follows from 8 and 3. For example, 8+3 gives "11,00", 8 div 3 gives "2",
        // 8/3 gives "2,67", and 8 rest 3 gives "2".
        QTest::newRow("both empty") << "btnPlus" << "" << "" << conversionError("") << "11,00";
        QTest::newRow("x2 a word") << "btnMinus" << "7" << "zwei" << conversionError("zwei") << "5,00";
        QTest::newRow("integer division by 0") << "btnDivision" << "7" << "0" << "Division durch Null." << "2";
        QTest::newRow("division by 0") << "btnGeteilt" << "7" << "0" << "Gleitkommadivision durch Null." << "2,67";
        // Texts reach the calculation as UTF-8 and come back the same.
        QTest::newRow("umlauts") << "btnMal" << "Größe" << "2" << conversionError("Größe") << "24,00";
        QTest::newRow("markup") << "btnRest" << "<b>x</b>" << "2" << conversionError("<b>x</b>") << "2";
    }

    void errorIsReportedAndLeavesTheOutput()
    {
        QFETCH(QString, button);
        QFETCH(QString, x1);
        QFETCH(QString, x2);
        QFETCH(QString, message);
        QFETCH(QString, eightAndThree);
        Form1->edtAusgabe->setText("vorher");
        Form1->edtX1->setText(x1);
        Form1->edtX2->setText(x2);
        // Collects each report box opened while the click runs.
        const auto reports = closingReports([&] { QTest::mouseClick(::button(button), Qt::LeftButton); });
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].caption, QStringLiteral("ui_form_tests"));
        QCOMPARE(reports[0].text, message);
        QCOMPARE(reports[0].icon, QMessageBox::Critical);
        QCOMPARE(reports[0].buttons, QStringList{"OK"});
        // A failed operation leaves "vorher" in place: the output is neither cleared nor
        // overwritten.
        QCOMPARE(Form1->edtAusgabe->text(), QStringLiteral("vorher"));
        // The window is usable again at once: the same button works.
        Form1->edtX1->setText("8");
        Form1->edtX2->setText("3");
        QTest::mouseClick(::button(button), Qt::LeftButton);
        QCOMPARE(Form1->edtAusgabe->text(), eightAndThree);
    }

    // Copied from a terminal or a spreadsheet, a number comes with a line break.
    void pastedLineComputes()
    {
        // `x2` reads as 1, since 5+1 gives "6,00", and `x1` keeps "5" without its line break.
        paste(Form1->edtX1, "5\n");
        paste(Form1->edtX2, "1\r\n2\r\n");
        QTest::mouseClick(Form1->btnPlus, Qt::LeftButton);
        QCOMPARE(Form1->edtAusgabe->text(), QStringLiteral("6,00"));
        QCOMPARE(Form1->edtX1->text(), QStringLiteral("5"));
    }

    void tabOrderWrapsBothWays()
    {
        QStringList order;
        for (const ui::ControlDescription* c : ui::tabOrder(ui::form1Description()))
            order << QString::fromUtf8(c->name.data(), static_cast<qsizetype>(c->name.size()));
        // There are nine controls. Focus starts at `order[0]` (`edtX1`), so press i must reach
        // `order[i % 9]`, and the ninth press wraps back to `order[0]`.
        QCOMPARE(order.size(), 9);
        for (qsizetype i = 1; i <= order.size(); ++i) {
            press(Qt::Key_Tab);
            QCOMPARE(focusName(), order[i % order.size()]);
        }
        // Backwards from `order[0]`, the first Shift+Tab wraps to `order[8]`, then counts down to
        // `order[0]`.
        for (qsizetype i = order.size() - 1; i >= 0; --i) {
            press(Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(focusName(), order[i]);
        }
    }

    void keyboardFocusSelectsTheWholeField()
    {
        Form1->edtX2->setText("12,5");
        // Only one character is selected first, so the full selection after Tab must come from the
        // focus change.
        Form1->edtX2->setSelection(0, 1);
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("edtX2"));
        QCOMPARE(Form1->edtX2->selectedText(), QStringLiteral("12,5"));

        Form1->edtX1->setText("3");
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(Form1->edtX1->selectedText(), QStringLiteral("3"));

        // Reached by an arrow key from a button.
        Form1->btnPlus->setFocus(Qt::OtherFocusReason);
        // Deselected before the arrow key, so the selection checked afterwards is the one the
        // focus change made.
        Form1->edtX2->deselect();
        press(Qt::Key_Up);
        QCOMPARE(focusName(), QStringLiteral("edtX2"));
        QCOMPARE(Form1->edtX2->selectedText(), QStringLiteral("12,5"));

        // Typing replaces the selected text.
        press(Qt::Key_4);
        // "4" replaces all of "12,5" because the whole field was selected.
        QCOMPARE(Form1->edtX2->text(), QStringLiteral("4"));
    }

    void enterRunsOnlyAFocusedButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("output");
        // In a field, Return, keypad Enter and Escape do nothing. On a button, Return, keypad
        // Enter and Space click it, but Return with a modifier and Escape do not.
        QTest::newRow("Return in x1") << "edtX1" << Qt::Key_Return << Qt::KeyboardModifiers() << "";
        QTest::newRow("Enter in x2") << "edtX2" << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << "";
        QTest::newRow("Escape in x1") << "edtX1" << Qt::Key_Escape << Qt::KeyboardModifiers() << "";
        QTest::newRow("Return on +") << "btnPlus" << Qt::Key_Return << Qt::KeyboardModifiers() << "9,00";
        QTest::newRow("Enter on -") << "btnMinus" << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << "5,00";
        QTest::newRow("Space on *") << "btnMal" << Qt::Key_Space << Qt::KeyboardModifiers() << "14,00";
        QTest::newRow("Shift+Return on +") << "btnPlus" << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ShiftModifier) << "";
        QTest::newRow("Ctrl+Return on +") << "btnPlus" << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier) << "";
        QTest::newRow("Alt+Return on +") << "btnPlus" << Qt::Key_Return << Qt::KeyboardModifiers(Qt::AltModifier) << "";
        QTest::newRow("Escape on +") << "btnPlus" << Qt::Key_Escape << Qt::KeyboardModifiers() << "";
    }

    void enterRunsOnlyAFocusedButton()
    {
        QFETCH(QString, focus);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, output);
        Form1->edtX1->setText("7");
        Form1->edtX2->setText("2");
        auto* focused = Form1->findChild<QWidget*>(focus);
        focused->setFocus(Qt::OtherFocusReason);
        press(key, modifiers);
        QCOMPARE(Form1->edtAusgabe->text(), output);
        // No key in these rows may move the focus.
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    void arrowsMoveTheFocusOnlyFromButtons()
    {
        Form1->btnMal->setFocus(Qt::OtherFocusReason);
        const struct {
            Qt::Key key;
            const char* focus;
        } steps[] = {
            {Qt::Key_Right, "btnGeteilt"}, {Qt::Key_Down, "btnDivision"}, {Qt::Key_Down, "btnRest"},
            {Qt::Key_Right, "edtAusgabe"}, {Qt::Key_Right, "edtAusgabe"},
        };
        for (const auto& s : steps) {
            press(s.key);
            QCOMPARE(focusName(), QString::fromUtf8(s.focus));
        }
        Form1->btnMinus->setFocus(Qt::OtherFocusReason);
        press(Qt::Key_Left);
        QCOMPARE(focusName(), QStringLiteral("btnPlus"));
        press(Qt::Key_Up);
        QCOMPARE(focusName(), QStringLiteral("edtX2"));

        // In a field they move the caret.
        Form1->edtX1->setText("123");
        Form1->edtX1->setFocus(Qt::OtherFocusReason);
        // The caret starts after "123" at 3. Left moves it to 2, and Up in a one-line field
        // neither moves it nor the focus.
        Form1->edtX1->setCursorPosition(3);
        press(Qt::Key_Left);
        press(Qt::Key_Up);
        QCOMPARE(focusName(), QStringLiteral("edtX1"));
        QCOMPARE(Form1->edtX1->cursorPosition(), 2);
    }

    void outputCanBeCopiedButNotTyped()
    {
        Form1->edtAusgabe->setText("9,00");
        // Tab from `btnRest` reaches the output field, so it takes keyboard focus although it is
        // read-only.
        Form1->btnRest->setFocus(Qt::OtherFocusReason);
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("edtAusgabe"));
        QApplication::clipboard()->setText("1");
        // Neither typing, deleting, pasting nor cutting may change the read-only text.
        for (Qt::Key key : {Qt::Key_5, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Minus})
            press(key);
        press(Qt::Key_V, Qt::ControlModifier);
        press(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(Form1->edtAusgabe->text(), QStringLiteral("9,00"));

        // The selection is removed first, so Ctrl+A has to select the text before Ctrl+C can copy
        // it.
        Form1->edtAusgabe->deselect();
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("9,00"));
    }

    void focusReturnsAfterTheReport()
    {
        Form1->edtX1->setText("7");
        Form1->edtX2->setText("0");
        Form1->btnGeteilt->setFocus(Qt::OtherFocusReason);
        // Return on `btnGeteilt` with `x2` at 0 opens exactly one division-by-zero report.
        const auto reports = closingReports([] { press(Qt::Key_Return); });
        QCOMPARE(reports.size(), 1);
        // Once the report closes, focus is back on the button that raised it.
        QCOMPARE(QApplication::focusWidget(), Form1->btnGeteilt);
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        // The keyboard works on the window again: the next key moves on from the button.
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("btnDivision"));
    }

    void focusReturnsWhenTheWindowIsActivatedAgain()
    {
        Form1->btnMal->setFocus(Qt::OtherFocusReason);
        // A second top-level window, destroyed when the test function returns.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Activating the other window takes focus away from `btnMal`.
        QVERIFY(QApplication::focusWidget() != Form1->btnMal);
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        // Activating `Form1` again restores the focus to the widget that last had it in that
        // window.
        QCOMPARE(QApplication::focusWidget(), Form1->btnMal);
    }
};

RECHNER_QTEST_MAIN(Form1Test)
#include "form1_test.moc"
