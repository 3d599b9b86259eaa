// SPDX-License-Identifier: MIT
// Long and strange texts in the window's fields: a paste of any length is kept whole and reaches
// the calculation whole, and an error report quotes the text exactly as the field shows it.
//
//   RECHNER_LONG_PASTE_BYTES   size of the long paste (default 100 KB), to try larger ones by hand
//
// Runs under de_DE.UTF-8, so results carry a ",".
#include "window_support.h"

#include "frontends/qt/report_box.h"
#include "frontends/qt/form1.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>

namespace {

qsizetype pasteLength()
{
    bool ok = false;
    const int bytes = qEnvironmentVariableIntValue("RECHNER_LONG_PASTE_BYTES", &ok);
    return ok && bytes > 1 ? bytes : 100 * 1024;
}

// The label's text as the user reads it, without the zero-width spaces that let long words break.
QString visibleText(const QLabel* label)
{
    return QString(label->text()).remove(u'\u200B');
}

// Selects `length` visible characters from the `start`th on, as a mouse would.
void select(QLabel* label, qsizetype start, qsizetype length)
{
    const QString shown = label->text();
    const auto labelPosition = [&shown](qsizetype visible) {
        qsizetype i = 0;
        for (qsizetype seen = 0; i < shown.size(); ++i) {
            if (shown[i] == u'\u200B')
                continue;
            if (seen++ == visible)
                break;
        }
        return i;
    };
    const qsizetype from = labelPosition(start);
    label->setSelection(static_cast<int>(from), static_cast<int>(labelPosition(start + length) - from));
}

}  // namespace

class LongTextTest : public QObject {
    Q_OBJECT

public:
    void beforeInitialize() {}

private slots:
    void initTestCase()
    {
        QVERIFY(showMainWindow());
    }

    void init() { clearFields(); }

    // Zeros before a 7: only a field that kept the whole paste gives 7 + 2.
    void longPasteReachesTheCalculationWhole()
    {
        const QString text = QString(pasteLength() - 1, u'0') + u'7';
        paste(Form1->edtX1, text);
        QCOMPARE(Form1->edtX1->text().size(), text.size());
        Form1->edtX2->setText("2");
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(Form1->btnPlus, Qt::LeftButton);
        qInfo("%lld characters: the sum in %lld ms", text.size(), clock.elapsed());
        QCOMPARE(Form1->edtAusgabe->text(), QStringLiteral("9,00"));
    }

    void longInvalidPasteIsReportedWhole()
    {
        const QString text = QString(pasteLength() - 1, u'9') + u'x';
        paste(Form1->edtX2, text);
        Form1->edtX1->setText("1");
        Form1->edtAusgabe->setText("vorher");
        QElapsedTimer clock;
        clock.start();
        qint64 shownAfter = -1;
        const auto reports = closingReports([&] {
            QTimer::singleShot(0, [&] { shownAfter = clock.elapsed(); });
            QTest::mouseClick(Form1->btnMinus, Qt::LeftButton);
        });
        qInfo("%lld characters: the report was up after %lld ms, closed after %lld ms", text.size(),
              shownAfter, clock.elapsed());
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports[0].text == conversionError(text));
        QVERIFY(reports[0].copiedByCtrlC.contains(conversionError(text)));
        QCOMPARE(Form1->edtAusgabe->text(), QStringLiteral("vorher"));
        QCOMPARE(Form1->edtX2->text(), text);
    }

    // A long report shows the beginning and the end of its text, so the box comes up at once,
    // and every way of copying still copies the whole text.
    void longReportIsShortenedOnScreenButCopiedWhole()
    {
        const QString emoji = QStringLiteral("\U0001F600");
        const QString texts[] = {
            conversionError(QString(pasteLength() - 1, u'9') + u'x'),
            // Characters of two UTF-16 units on both places where the text is cut.
            conversionError(emoji.repeated(pasteLength() / 2)),
            conversionError(QStringLiteral("1") + emoji.repeated(pasteLength() / 2)),
        };
        for (const QString& text : texts) {
            TErrorReport report(QStringLiteral("rechner"), text, Form1);
            report.show();
            auto* label = report.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            const QString visible = visibleText(label);
            QVERIFY(visible.size() <= 2 * static_cast<qsizetype>(ui::kShownReportEnds) + 1);
            const qsizetype cut = visible.indexOf(u'\u2026');
            QVERIFY(cut >= static_cast<qsizetype>(ui::kShownReportEnds) - 1);
            QVERIFY(text.startsWith(visible.left(cut)));
            QVERIFY(text.endsWith(visible.mid(cut + 1)));
            QVERIFY(visible.endsWith(QStringLiteral("' ist kein gültiger Gleitkommawert.")));
            // No half characters at the cut.
            QCOMPARE(QString::fromUtf8(visible.toUtf8()), visible);

            QCOMPARE(report.fullText(), text);
            QVERIFY(report.copiedText().contains(u'\n' + text + u'\n'));
            const struct {
                qsizetype start, length;  // of the selection, in visible characters
                qsizetype wholeStart, wholeLength;
            } selections[] = {
                {2, cut - 4, 2, cut - 4},
                {2, visible.size() - 4, 2, text.size() - 4},
                {cut, 1, cut, text.size() - (visible.size() - 1)},
                {cut + 1, visible.size() - cut - 1, text.size() - (visible.size() - cut - 1), visible.size() - cut - 1},
            };
            for (const auto& s : selections) {
                select(label, s.start, s.length);
                QApplication::clipboard()->clear();
                QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
                QCOMPARE(QApplication::clipboard()->text(), text.mid(s.wholeStart, s.wholeLength));
            }
            report.close();
        }

        // A text that fits is shown whole.
        const QString shortText = conversionError(QString(1500, u'9'));
        TErrorReport report(QStringLiteral("rechner"), shortText, Form1);
        QCOMPARE(visibleText(report.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))), shortText);
    }

    // A long word breaks inside the box, which stays on the screen; what is copied is the text.
    void longWordWrapsInsideTheBox_data()
    {
        QTest::addColumn<QString>("operand");
        QTest::newRow("150 digits and x") << QString(150, u'1') + u'x';
        QTest::newRow("1500 digits and x") << QString(1500, u'7') + u'x';
        QTest::newRow("emoji") << QStringLiteral("\U0001F600").repeated(200);
        QTest::newRow("combining marks") << QStringLiteral("a\u0308").repeated(200);
        QTest::newRow("words and a long one") << "Größe " + QString(120, u'5') + " Ende";
    }

    void longWordWrapsInsideTheBox()
    {
        QFETCH(QString, operand);
        Form1->edtX1->setText(operand);
        Form1->edtX2->setText("1");
        QRect box;
        QRect screen;
        QRect labelRect;
        QRect textRect;
        QString copiedFromLabel;
        QString copiedFromMenu;
        const auto reports = closingReports([] { QTest::mouseClick(Form1->btnPlus, Qt::LeftButton); },
                                            CloseBy::Return, [&](TErrorReport& report) {
            auto* label = report.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            box = report.frameGeometry();
            screen = report.screen()->availableGeometry();
            labelRect = label->geometry();
            // Where the label's text goes, broken as the label breaks it, at its width.
            textRect = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1 << 20), Qt::TextWordWrap,
                                                         label->text());
            label->setSelection(0, static_cast<int>(label->text().size()));
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            copiedFromLabel = QApplication::clipboard()->text();
            QApplication::clipboard()->clear();
            // The label's context menu: "Kopieren" is its first entry.
            QTimer::singleShot(0, [] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    QTest::keyClick(menu, Qt::Key_Down);
                    QTest::keyClick(menu, Qt::Key_Return);
                }
            });
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(label, &menuEvent);
            copiedFromMenu = QApplication::clipboard()->text();
        });
        QCOMPARE(reports.size(), 1);
        const QString text = conversionError(operand);
        QCOMPARE(reports[0].text, text);
        QCOMPARE(reports[0].copiedByCtrlC, "---------------------------\n" + Application->Title()
                                               + "\n---------------------------\n" + text
                                               + "\n---------------------------\nOK   \n"
                                                 "---------------------------\n");
        QVERIFY2(screen.contains(box), qPrintable(QStringLiteral("box %1,%2 %3x%4").arg(box.x()).arg(box.y())
                                                      .arg(box.width()).arg(box.height())));
        QVERIFY2(textRect.width() <= labelRect.width() && textRect.height() <= labelRect.height(),
                 qPrintable(QStringLiteral("text %1x%2 in a label of %3x%4").arg(textRect.width())
                                .arg(textRect.height()).arg(labelRect.width()).arg(labelRect.height())));
        QCOMPARE(copiedFromLabel, text);
        QCOMPARE(copiedFromMenu, text);
    }

    // The toolkit holds text as UTF-16: invalid UTF-8 arrives as U+FFFD (the clipboard and
    // every conversion into a QString replace it so), and is reported as shown. A NUL character
    // is kept and quoted like any other.
    void strangeTextIsQuotedAsShown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("non-ASCII") << QStringLiteral("Größe ½ €");
        QTest::newRow("NUL inside") << QStringLiteral("1") + QChar(0) + QStringLiteral("2");
        QTest::newRow("NUL and umlaut") << QStringLiteral("Grö") + QChar(0) + QStringLiteral("ße");
        QTest::newRow("invalid UTF-8") << QString::fromUtf8("7\xff\xc3(");
        QTest::newRow("outside the BMP") << QStringLiteral("1\U0001F600");
        QTest::newRow("right-to-left") << QStringLiteral("\u05D0\u05D1 12");
        QTest::newRow("tab") << QStringLiteral("1\t2");
    }

    void strangeTextIsQuotedAsShown()
    {
        QFETCH(QString, text);
        paste(Form1->edtX1, text);
        QCOMPARE(Form1->edtX1->text(), text);
        Form1->edtX2->setText("2");
        const auto reports = closingReports([] { QTest::mouseClick(Form1->btnMal, Qt::LeftButton); });
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].text, conversionError(text));
        QCOMPARE(Form1->edtAusgabe->text(), QString());
    }

    void invalidUtf8BecomesReplacementCharacters()
    {
        QCOMPARE(QString::fromUtf8("7\xff\xc3("), QStringLiteral("7\uFFFD\uFFFD("));
    }
};

RECHNER_QTEST_MAIN(LongTextTest)
#include "long_text_test.moc"
