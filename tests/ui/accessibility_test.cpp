// SPDX-License-Identifier: MIT
// What assistive technology learns about the window: every control's role, name and
// description as Qt's accessibility layer reports them (and hands on to AT-SPI on Linux).
#include "window_support.h"

#include "ui/qt/form1.h"

#include <QAccessible>

namespace {

QAccessibleInterface* accessible(const char* controlName)
{
    auto* control = Form1->findChild<QWidget*>(QString::fromLatin1(controlName));
    return control ? QAccessible::queryAccessibleInterface(control) : nullptr;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

public:
    void beforeInitialize() {}

private slots:
    void initTestCase() { QVERIFY(showMainWindow()); }

    void control_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("labelledBy");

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
        row("edtAusgabe", "EditableText", "Ergebnis");
    }

    void control()
    {
        QFETCH(QString, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, labelledBy);

        const char* controlName = QTest::currentDataTag();
        QAccessibleInterface* const item = QString::fromLatin1(controlName) == Form1->objectName()
                                               ? QAccessible::queryAccessibleInterface(Form1)
                                               : accessible(controlName);
        QVERIFY(item);
        QCOMPARE(QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(item->role())),
                 role);
        QCOMPARE(item->text(QAccessible::Name), name);
        QCOMPARE(item->text(QAccessible::Description), description);

        QStringList labels;
        for (const auto& [label, relation] : item->relations(QAccessible::Label))
            labels << label->object()->objectName();
        QCOMPARE(labels.join(u','), labelledBy);
    }

    // A control added to the form later must not reach a screen reader nameless.
    void everyControlHasAName()
    {
        int controls = 0;
        for (QWidget* control : Form1->findChildren<QWidget*>()) {
            if (!qobject_cast<TEdit*>(control) && !qobject_cast<TButton*>(control)
                && !qobject_cast<TLabel*>(control))
                continue;
            ++controls;
            const QAccessibleInterface* item = QAccessible::queryAccessibleInterface(control);
            QVERIFY2(item && !item->text(QAccessible::Name).isEmpty(),
                     qPrintable(control->objectName()));
        }
        QCOMPARE(controls, 11);
    }
};

RECHNER_QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
