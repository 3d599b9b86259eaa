// SPDX-License-Identifier: MIT
// The window on a screen of another resolution than the 96 pixels per inch its layout is made
// for. ctest runs this on offscreen screens of 192 and 120 pixels per inch that ask for Qt's
// own scaling (RECHNER_SCREEN_DPI says which); the window must keep its outer size in screen
// pixels, scale its font by the resolution and its controls by the height of "0" in that font.
#include "window_support.h"

#include <QFontInfo>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

int screenDpi()
{
    return qEnvironmentVariableIntValue("RECHNER_SCREEN_DPI");
}

}  // namespace

class ResolutionTest : public QObject {
    Q_OBJECT

public:
    void beforeInitialize() {}

private slots:
    void initTestCase()
    {
        QVERIFY2(screenDpi() > 0, "RECHNER_SCREEN_DPI is not set");
        QCOMPARE(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()), screenDpi());
        QVERIFY(showMainWindow());
    }

    void outerWindowKeepsItsSizeInScreenPixels()
    {
        // Qt's own scaling would make each pixel of the window two on the screen at 192.
        QCOMPARE(Form1->devicePixelRatio(), 1.0);
        QCOMPARE(Form1->frameGeometry(), QRect(192, 114, 696, 480));
    }

    void fontScalesWithTheResolution()
    {
        const QFontInfo font(Form1->btnPlus->font());
        QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
        // 11 pixels at 96 pixels per inch, rounded half up.
        QCOMPARE(font.pixelSize(), screenDpi() == 192 ? 22 : 14);
        QCOMPARE(QFontInfo(Form1->edtX1->font()).pixelSize(), font.pixelSize());
    }

    void controlsScaleByTheTextHeight_data()
    {
        // The height of "0" in DejaVu Sans is 26 pixels at 22 and 17 at 14: the controls grow by
        // 26/13 and 17/13, each coordinate rounded half up.
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QRect>("geometry");
        const struct {
            const char* name;
            QRect at192;
            QRect at120;
        } controls[] = {
            {"edtX1", {192, 80, 210, 42}, {126, 52, 137, 27}},
            {"edtX2", {192, 176, 210, 42}, {126, 115, 137, 27}},
            {"btnPlus", {544, 80, 290, 66}, {356, 52, 190, 43}},
            {"btnMinus", {544, 192, 290, 66}, {356, 126, 190, 43}},
            {"btnMal", {544, 304, 290, 66}, {356, 199, 190, 43}},
            {"btnGeteilt", {544, 400, 290, 66}, {356, 262, 190, 43}},
            {"btnDivision", {544, 512, 290, 66}, {356, 335, 190, 43}},
            {"btnRest", {880, 512, 290, 66}, {575, 335, 190, 43}},
            {"edtAusgabe", {960, 96, 306, 42}, {628, 63, 200, 27}},
        };
        for (const auto& c : controls)
            QTest::newRow(c.name) << screenDpi() << (screenDpi() == 192 ? c.at192 : c.at120);
    }

    void controlsScaleByTheTextHeight()
    {
        QFETCH(QRect, geometry);
        const auto* control = Form1->findChild<QWidget*>(QTest::currentDataTag());
        QVERIFY(control);
        QCOMPARE(QRect(control->mapTo(Form1, QPoint()), control->size()), geometry);
    }

    void labelsKeepTheirPlaceAndFitTheirCaption()
    {
        const QPoint at = screenDpi() == 192 ? QPoint(112, 80) : QPoint(73, 52);
        QCOMPARE(Form1->lblX1->mapTo(Form1, QPoint()), at);
        QVERIFY(Form1->lblX1->width() >= Form1->lblX1->fontMetrics().horizontalAdvance("x1="));
    }

    void scrollBarsShowTheControlsBeyondTheWindow()
    {
        const auto* area = Form1->findChild<QScrollArea*>();
        QVERIFY(area);
        // The output field reaches past the window's right edge; at 192 the bottom row of buttons
        // past its bottom edge too.
        QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
        QCOMPARE(area->verticalScrollBar()->isVisible(), screenDpi() == 192);
        QCOMPARE(area->widget()->minimumSize(), screenDpi() == 192 ? QSize(1266, 578) : QSize(828, 378));
    }

    void aScaledButtonStillComputes()
    {
        Form1->edtX1->setText("7");
        Form1->edtX2->setText("2");
        QTest::mouseClick(Form1->btnRest, Qt::LeftButton);
        QCOMPARE(Form1->edtAusgabe->text(), QStringLiteral("1"));
    }
};

RECHNER_QTEST_MAIN(ResolutionTest)
#include "resolution_test.moc"
