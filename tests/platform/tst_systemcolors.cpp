/*
 * Data-driven QtTest cases for SystemColors: contrast ratios against known values, the text colour
 * chosen for a background, and how a picture is recoloured against a face colour. Each test slot
 * fetches its row from the matching _data slot, so each row runs as its own case.
 */
#include "systemcolors.h"

#include <QtTest>

namespace {

// A 4 × 4 picture in the colour, its left half opaque, its right half clear
// but for a half-transparent pixel.
QImage picture(const QColor &color)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y) {
        image.setPixelColor(0, y, color);
        image.setPixelColor(1, y, color);
    }
    QColor half = color;
    // A half-opaque pixel checks that recolouring keeps partial opacity, not only 0 or 255.
    half.setAlpha(128);
    // Pixel (3, 0) sits in the clear half, so it is the only pixel whose alpha is neither 0 nor
    // 255.
    image.setPixelColor(3, 0, half);
    return image;
}

} // namespace

// The rules that keep text and pictures readable on the program's fixed
// colours.
class TestSystemColors : public QObject
{
    Q_OBJECT

private slots:
    void contrastRatio_data();
    void contrastRatio();
    void textOn_data();
    void textOn();
    void readableOn_data();
    void readableOn();
};

void TestSystemColors::contrastRatio_data()
{
    QTest::addColumn<QColor>("one");
    QTest::addColumn<QColor>("other");
    QTest::addColumn<double>("ratio");

    // Values as WCAG 2's own contrast checkers give them.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    // Equal colours give the lowest ratio a pair can have, 1.0.
    QTest::newRow("same colour") << QColor(0x35, 0x35, 0x35) << QColor(0x35, 0x35, 0x35) << 1.0;
    QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::newRow("white on #2a82da") << QColor(Qt::white) << QColor(0x2a, 0x82, 0xda) << 3.96;
    QTest::newRow("black on #353535") << QColor(Qt::black) << QColor(0x35, 0x35, 0x35) << 1.71;
}

void TestSystemColors::contrastRatio()
{
    QFETCH(QColor, one);
    QFETCH(QColor, other);
    QFETCH(double, ratio);
    // The expected ratios are rounded to two places, so a difference under 0.01 passes; on failure
    // the message shows the ratio computed.
    QVERIFY2(qAbs(SystemColors::contrastRatio(one, other) - ratio) < 0.01,
             qPrintable(QString::number(SystemColors::contrastRatio(one, other))));
}

void TestSystemColors::textOn_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");

    QTest::newRow("label grey") << QColor(0xDB, 0xDB, 0xDB) << QColor(Qt::black);
    QTest::newRow("pale cyan") << QColor(0xEE, 0xFF, 0xFE) << QColor(Qt::black);
    QTest::newRow("selection blue") << QColor(0xB4, 0xD5, 0xFF) << QColor(Qt::black);
    QTest::newRow("pink") << QColor(0xFF, 0xC2, 0xD3) << QColor(Qt::black);
    QTest::newRow("near black") << QColor(0x2a, 0x2a, 0x2a) << QColor(Qt::white);
    QTest::newRow("dark blue") << QColor(0x18, 0x1E, 0xD3) << QColor(Qt::white);
}

void TestSystemColors::textOn()
{
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QCOMPARE(SystemColors::textOn(background), text);
    // Whatever colour is picked, it must reach the 4.5:1 contrast WCAG 2 asks of normal text.
    QVERIFY(SystemColors::contrastRatio(SystemColors::textOn(background), background) >= 4.5);
}

void TestSystemColors::readableOn_data()
{
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("face");
    QTest::addColumn<bool>("inked");

    QTest::newRow("black on a light face") << QColor(Qt::black) << QColor(0xEF, 0xEF, 0xEF) << false;
    // Black on #353535 has a ratio of 1.71 by the rows above, too low to stand out, so the picture
    // is inked.
    QTest::newRow("black on a dark face") << QColor(Qt::black) << QColor(0x35, 0x35, 0x35) << true;
    QTest::newRow("white on a dark face") << QColor(Qt::white) << QColor(0x35, 0x35, 0x35) << false;
    QTest::newRow("white on a light face") << QColor(Qt::white) << QColor(0xEF, 0xEF, 0xEF) << true;
}

// A picture that stands out from the face stays as it is; one that does not
// takes the ink colour, every pixel keeping its opacity.
void TestSystemColors::readableOn()
{
    QFETCH(QColor, ink);
    QFETCH(QColor, face);
    QFETCH(bool, inked);

    const QImage given = picture(ink);
    // A green unlike both black and white, so an inked pixel cannot be mistaken for one left as it
    // was.
    const QColor inkColour(0x12, 0x80, 0x34);
    const QImage shown = SystemColors::readableOn(given, face, inkColour);
    QCOMPARE(shown.size(), given.size());
    for (int y = 0; y < given.height(); ++y) {
        for (int x = 0; x < given.width(); ++x) {
            const QColor was = given.pixelColor(x, y);
            const QColor is = shown.pixelColor(x, y);
            QCOMPARE(is.alpha(), was.alpha());
            // A clear pixel has no colour to check; its alpha was already compared.
            if (was.alpha() == 0)
                continue;
            // QColor::rgb drops the alpha, so this compares colour only.
            QCOMPARE(is.rgb(), inked ? inkColour.rgb() : was.rgb());
        }
    }
}

QTEST_MAIN(TestSystemColors)
#include "tst_systemcolors.moc"
