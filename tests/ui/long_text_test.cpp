// Long and strange texts in the window's fields: a paste of any length is kept whole and reaches
// the calculation whole, and an error report quotes the text exactly as the field shows it.
//
//   RECHNER_LONG_PASTE_BYTES   size of the long paste (default 100 KB), to try larger ones by hand
//
// Runs under de_DE.UTF-8, so results carry a ",".
#include "window_support.h"

#include "app/error_report.h"
#include "ui/form1.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>

namespace {

qsizetype pasteLength()
{
    bool ok = false;
    const int bytes = qEnvironmentVariableIntValue("RECHNER_LONG_PASTE_BYTES", &ok);
    return ok && bytes > 1 ? bytes : 100 * 1024;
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
            const auto* label = report.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            const QString shown = label->text();
            QVERIFY(shown.size() <= 2 * TErrorReport::shownEnds + 1);
            const qsizetype cut = shown.indexOf(u'\u2026');
            QVERIFY(cut >= TErrorReport::shownEnds - 1);
            QVERIFY(text.startsWith(shown.left(cut)));
            QVERIFY(text.endsWith(shown.mid(cut + 1)));
            QVERIFY(shown.endsWith(QStringLiteral("' ist kein gültiger Gleitkommawert.")));
            // No half characters at the cut.
            QCOMPARE(QString::fromUtf8(shown.toUtf8()), shown);

            QCOMPARE(report.fullText(), text);
            QVERIFY(report.copiedText().contains(u'\n' + text + u'\n'));
            const struct {
                qsizetype start, length;  // of the selection in the label
                qsizetype wholeStart, wholeLength;
            } selections[] = {
                {2, cut - 4, 2, cut - 4},
                {2, shown.size() - 4, 2, text.size() - 4},
                {cut, 1, cut, text.size() - (shown.size() - 1)},
                {cut + 1, shown.size() - cut - 1, text.size() - (shown.size() - cut - 1), shown.size() - cut - 1},
            };
            for (const auto& s : selections) {
                const_cast<QLabel*>(label)->setSelection(s.start, s.length);
                QApplication::clipboard()->clear();
                QTest::keyClick(const_cast<QLabel*>(label), Qt::Key_C, Qt::ControlModifier);
                QCOMPARE(QApplication::clipboard()->text(), text.mid(s.wholeStart, s.wholeLength));
            }
            report.close();
        }

        // A text that fits is shown as it is.
        const QString shortText = conversionError(QString(1500, u'9'));
        TErrorReport report(QStringLiteral("rechner"), shortText, Form1);
        QCOMPARE(report.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text(), shortText);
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
