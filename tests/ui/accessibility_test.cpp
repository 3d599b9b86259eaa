// SPDX-License-Identifier: MIT
// What assistive technology learns about the window: every control's role, name and
// description as Qt's accessibility layer reports them (and hands on to AT-SPI on Linux).
#include "window_support.h"

#include "frontends/qt/form1.h"

#include <QAccessible>
#include <QApplication>

namespace {

// Finds the control by object name anywhere below Form1. It yields null both when no such child
// exists and when Qt gives no interface, so a misspelled data tag fails at the QVERIFY in
// control() instead of crashing later.
QAccessibleInterface* accessible(const char* controlName)
{
    auto* control = Form1->findChild<QWidget*>(QString::fromLatin1(controlName));
    return control ? QAccessible::queryAccessibleInterface(control) : nullptr;
}

// Overload for a widget the test already holds, so no name lookup is needed.
QAccessibleInterface* accessible(QWidget* control)
{
    return QAccessible::queryAccessibleInterface(control);
}

// What appears as a notification for assistive technology: a widget of that role being shown
// is what Qt announces to the platform's bridge (an object becoming "showing" on AT-SPI).
class NotificationsShown : public QObject {
public:
    // Filtering on the application object sees the Show event of every widget, wherever it is
    // created. The destructor removes the filter, so only Show events within the scope of one
    // NotificationsShown are recorded.
    NotificationsShown() { QApplication::instance()->installEventFilter(this); }
    ~NotificationsShown() override { QApplication::instance()->removeEventFilter(this); }

    // Names of shown notifications in the order they appeared. "(invisible)" is appended when the
    // interface reports that state, so a notification that is shown but flagged invisible cannot
    // pass as a spoken one.
    QStringList spoken;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            const QAccessibleInterface* item = QAccessible::queryAccessibleInterface(watched);
            if (item && item->role() == QAccessible::Notification)
                spoken << item->text(QAccessible::Name) + (item->state().invisible ? "(invisible)" : "");
        }
        // Always false: the event still reaches the widget, because the filter only observes.
        return false;
    }
};

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

public:
    void beforeInitialize() {}

private slots:
    // Every slot below reads Form1, so the window must be shown first.
    void initTestCase() { QVERIFY(showMainWindow()); }

    void control_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("labelledBy");

        // Each row's data tag is the control's object name, which control() reads back through
        // currentDataTag. An empty description or labelledBy means the control must report no
        // description and no label relation at all.
        const auto row = [](const char* control, const char* role, const char* name,
                            const char* description = "", const char* labelledBy = "") {
            QTest::newRow(control) << QString::fromLatin1(role) << QString::fromUtf8(name)
                                   << QString::fromUtf8(description)
                                   << QString::fromLatin1(labelledBy);
        };
        row("Form1", "Window", "Form1");
        row("lblX1", "StaticText", "x1=");
        row("lblX2", "StaticText", "x2=");
        row("edtX1", "EditableText", "x1=", "", "lblX1");
        row("edtX2", "EditableText", "x2=", "", "lblX2");
        row("btnPlus", "Button", "x1+x2", "Summe von x1 und x2");
        row("btnMinus", "Button", "x1-x2", "Differenz x1 minus x2");
        row("btnMal", "Button", "x1*x2", "Produkt von x1 und x2");
        row("btnGeteilt", "Button", "x1/x2", "Quotient x1 geteilt durch x2");
        row("btnDivision", "Button", "x1/x2 Ganzzahlendivison",
            "Ganzzahliger Quotient x1 geteilt durch x2");
        row("btnRest", "Button", "Rest", "Rest der ganzzahligen Division x1 durch x2");
        // No labelledBy here: the output field's name "Ergebnis" must come without any label
        // relation.
        row("edtAusgabe", "EditableText", "Ergebnis");
    }

    void control()
    {
        QFETCH(QString, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, labelledBy);

        const char* controlName = QTest::currentDataTag();
        // Form1 is the top-level widget itself, and findChild searches only below it, so the
        // window row takes Form1's interface directly.
        QAccessibleInterface* const item = QString::fromLatin1(controlName) == Form1->objectName()
                                               ? QAccessible::queryAccessibleInterface(Form1)
                                               : accessible(controlName);
        QVERIFY(item);
        // The role is compared by its enum key, so QAccessible::EditableText becomes
        // "EditableText" and a failure prints readable names.
        QCOMPARE(QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(item->role())),
                 role);
        QCOMPARE(item->text(QAccessible::Name), name);
        QCOMPARE(item->text(QAccessible::Description), description);

        QStringList labels;
        // The label relations are collected as object names joined by commas. edtX1 must give
        // exactly "lblX1"; a second label would give "lblX1,lblX2" and fail.
        for (const auto& [label, relation] : item->relations(QAccessible::Label))
            labels << label->object()->objectName();
        QCOMPARE(labels.join(u','), labelledBy);
    }

    // A screen reader reads a field by the runs of its text attributes; Qt's own line edit
    // reported each run as empty, and Orca then left out the last character.
    void fieldIsReadWhole_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("x1 12") << "edtX1" << "12";
        QTest::newRow("x2 abc") << "edtX2" << "abc";
        QTest::newRow("output 36,00") << "edtAusgabe" << "36,00";
        QTest::newRow("x1 one character") << "edtX1" << "7";
        QTest::newRow("x2 empty") << "edtX2" << "";
        // U+1D7D8 takes two UTF-16 units, so text.size() is 3 here. The counts compared below are
        // in UTF-16 units.
        QTest::newRow("x1 beyond the basic plane") << "edtX1" << "1\U0001D7D8";
    }

    void fieldIsReadWhole()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        auto* edit = Form1->findChild<TEdit*>(field);
        edit->setText(text);
        QAccessibleTextInterface* reading = accessible(edit)->textInterface();
        QVERIFY(reading);
        QCOMPARE(reading->characterCount(), text.size());
        QCOMPARE(reading->text(0, reading->characterCount()), text);
        QCOMPARE(accessible(edit)->text(QAccessible::Value), text);
        // The offset runs up to text.size() inclusive, which covers the position after the last
        // character. For the empty text only offset 0 is checked, and it must give the run 0..0.
        for (int offset = 0; offset <= text.size(); ++offset) {
            int start = -1;
            int end = -1;
            reading->attributes(offset, &start, &end);
            QCOMPARE(start, 0);
            QCOMPARE(end, text.size());
        }
        int start = 0;
        int end = 0;
        // With a single-line field, the line at offset 0 must be the whole text.
        QCOMPARE(reading->textAtOffset(0, QAccessible::LineBoundary, &start, &end), text);
    }

    // Only an operation changes what the output field shows; the operand fields take the same
    // writes as typing.
    void writesOverAccessibility_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("expected");
        // The four expected texts follow the order of calls[] below. Each row starts from "15,00".
        const struct {
            const char* field;
            const char* expected[4];
        } fields[] = {
            {"edtAusgabe", {"15,00", "15,00", "15,00", "15,00"}},
            {"edtX2", {"9915,00", "5,00", "1x,00", "7"}},
        };
        // For edtX2: inserting "99" at 0 gives "9915,00", deleting one character at 0 gives
        // "5,00", replacing 1..2 with "x" gives "1x,00", and setting "7\n8" leaves "7". edtAusgabe
        // keeps "15,00" under all four.
        const char* calls[] = {"insertText", "deleteText", "replaceText", "setText"};
        for (const auto& f : fields)
            for (int i = 0; i < 4; ++i)
                QTest::newRow(QByteArray(f.field) + ' ' + calls[i]) << f.field << calls[i] << f.expected[i];
    }

    void writesOverAccessibility()
    {
        QFETCH(QString, field);
        QFETCH(QString, call);
        QFETCH(QString, expected);
        auto* edit = Form1->findChild<TEdit*>(field);
        // Written on the widget directly, not through accessibility, so both fields start from the
        // same text, the read-only output field included.
        edit->setText(QStringLiteral("15,00"));
        QAccessibleInterface* item = accessible(edit);
        QAccessibleEditableTextInterface* writing = item->editableTextInterface();
        QVERIFY(writing);
        if (call == QLatin1String("insertText"))
            writing->insertText(0, QStringLiteral("99"));
        else if (call == QLatin1String("deleteText"))
            writing->deleteText(0, 1);
        else if (call == QLatin1String("replaceText"))
            writing->replaceText(1, 2, QStringLiteral("x"));
        else
            item->setText(QAccessible::Value, QStringLiteral("7\n8"));
        QCOMPARE(edit->text(), expected);
    }

    void outputIsReadOnlyNotEditable()
    {
        // The output field must be read-only yet focusable, with selectable text, so a screen
        // reader can reach and read it. The operand field, by contrast, is editable.
        const QAccessible::State output = accessible(Form1->edtAusgabe)->state();
        QVERIFY(output.readOnly);
        QVERIFY(!output.editable);
        QVERIFY(output.focusable);
        QVERIFY(output.selectableText);
        const QAccessible::State operand = accessible(Form1->edtX1)->state();
        QVERIFY(!operand.readOnly);
        QVERIFY(operand.editable);
    }

    // Each result is spoken where the focus stays, as a notification "Ergebnis <result>";
    // an error adds nothing (its report speaks for itself).
    void resultIsAnnounced()
    {
        // Constructed before the first key press, so every Show during the slot is recorded.
        NotificationsShown shown;

        Form1->edtX1->setText(QStringLiteral("12"));
        Form1->edtX2->setText(QStringLiteral("3"));
        Form1->btnPlus->setFocus(Qt::TabFocusReason);
        // Space on the focused button triggers it from the keyboard. 12 plus 3 must be announced
        // as "Ergebnis 15,00".
        QTest::keyClick(Form1->windowHandle(), Qt::Key_Space);
        QCOMPARE(shown.spoken, QStringList{QStringLiteral("Ergebnis 15,00")});
        // The announcement must not move the focus away from the button.
        QCOMPARE(QApplication::focusWidget(), Form1->btnPlus);

        // The same result again is said again.
        shown.spoken.clear();
        QTest::keyClick(Form1->windowHandle(), Qt::Key_Space);
        QCOMPARE(shown.spoken, QStringList{QStringLiteral("Ergebnis 15,00")});

        shown.spoken.clear();
        Form1->edtX2->setText(QStringLiteral("0"));
        Form1->btnGeteilt->setFocus(Qt::TabFocusReason);
        // edtX1 still holds 12 and edtX2 now holds 0, so the division fails. Exactly one report
        // must appear and nothing may be announced.
        const auto reports = closingReports([] { QTest::keyClick(Form1->windowHandle(), Qt::Key_Space); });
        QCOMPARE(reports.size(), 1);
        QCOMPARE(shown.spoken, QStringList());

        shown.spoken.clear();
        Form1->edtX2->setText(QStringLiteral("5"));
        // Integer division of 12 by 5 is announced as "Ergebnis 2", without the decimals that
        // "15,00" has.
        Form1->btnDivision->click();
        QCOMPARE(shown.spoken, QStringList{QStringLiteral("Ergebnis 2")});
    }

    // A control added to the form later must not reach a screen reader nameless.
    void everyControlHasAName()
    {
        // Only TEdit, TButton and TLabel count. The 11 are the 2 labels, 3 fields and 6 buttons
        // listed in control_data, so adding a control of those kinds changes the count and fails
        // here until it is accounted for.
        int controls = 0;
        for (QWidget* control : Form1->findChildren<QWidget*>()) {
            if (!qobject_cast<TEdit*>(control) && !qobject_cast<TButton*>(control)
                && !qobject_cast<TLabel*>(control))
                continue;
            ++controls;
            const QAccessibleInterface* item = QAccessible::queryAccessibleInterface(control);
            // The failure message is the object name, so it names the nameless control.
            QVERIFY2(item && !item->text(QAccessible::Name).isEmpty(),
                     qPrintable(control->objectName()));
        }
        QCOMPARE(controls, 11);
    }
};

RECHNER_QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
