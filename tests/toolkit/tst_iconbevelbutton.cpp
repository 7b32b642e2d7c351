#include "errors.h"
#include "iconbevelbutton.h"

#include <QIconEngine>
#include <QPainter>
#include <QtTest>

namespace {

// A picture of the size: black on the left half, fully transparent on the
// right half, a half-transparent red pixel in the top-left corner.
QPixmap picture(int size, const QColor &left = Qt::black)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size / 2; ++x)
            image.setPixelColor(x, y, left);
    }
    image.setPixelColor(0, 0, QColor(255, 0, 0, 128));
    return QPixmap::fromImage(image);
}

// An icon drawn anew at whatever size is asked, holding no images of its own
// (as a scalable picture is): black on the left half, clear on the right.
class DrawnIconEngine : public QIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->fillRect(QRect(rect.topLeft(), QSize(rect.width() / 2, rect.height())), Qt::black);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap drawn(size);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        paint(&painter, drawn.rect(), mode, state);
        return drawn;
    }
    QIconEngine *clone() const override { return new DrawnIconEngine; }
};

QImage shown(const QIcon &icon, const QSize &size, qreal ratio = 1.0)
{
    return icon.pixmap(size, ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestIconBevelButton : public QObject
{
    Q_OBJECT

private slots:
    void greyedPixels_data();
    void greyedPixels();
    void greyedOnceAndReused();
    void everyDensityIsGreyed();
    void drawnIconIsGreyed();
    void noIconIsAnError();
};

void TestIconBevelButton::greyedPixels_data()
{
    QTest::addColumn<QColor>("visible");
    QTest::addColumn<QColor>("greyed");

    // 10 % of the pixel and 90 % of the light grey (170, 170, 170).
    QTest::newRow("black") << QColor(Qt::black) << QColor(153, 153, 153);
    QTest::newRow("white") << QColor(Qt::white) << QColor(179, 179, 179);
    QTest::newRow("blue") << QColor(24, 30, 211) << QColor(155, 156, 174);
}

void TestIconBevelButton::greyedPixels()
{
    QFETCH(QColor, visible);
    QFETCH(QColor, greyed);
    IconBevelButton button;
    button.setIcon(QIcon(picture(16, visible)));
    button.updateEnabledState(false);
    QVERIFY(!button.isEnabled());
    const QImage image = shown(button.icon(), QSize(16, 16));
    QCOMPARE(image.pixelColor(3, 8), greyed);
    // A transparent pixel stays transparent.
    QCOMPARE(image.pixelColor(12, 8).alpha(), 0);
    // A half-transparent one keeps its alpha and is greyed too.
    const QColor corner = image.pixelColor(0, 0);
    QVERIFY(qAbs(corner.alpha() - 128) <= 1);
    QVERIFY(qAbs(corner.red() - 179) <= 1 && qAbs(corner.green() - 153) <= 1);
    // The disabled mode shows the same picture: the style does not grey again.
    QCOMPARE(button.icon().pixmap(QSize(16, 16), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32)
                 .pixelColor(3, 8),
             greyed);
}

void TestIconBevelButton::greyedOnceAndReused()
{
    IconBevelButton button;
    const QIcon original(picture(16));
    button.setIcon(original);
    button.updateEnabledState(false);
    const qint64 greyedKey = button.icon().cacheKey();
    QVERIFY(greyedKey != original.cacheKey());

    button.updateEnabledState(true);
    QVERIFY(button.isEnabled());
    QCOMPARE(button.icon().cacheKey(), original.cacheKey());

    // An icon given later is not picked up, and no new copy is made.
    button.setIcon(QIcon(picture(16, Qt::white)));
    button.updateEnabledState(false);
    QCOMPARE(button.icon().cacheKey(), greyedKey);
    button.updateEnabledState(true);
    QCOMPARE(button.icon().cacheKey(), original.cacheKey());
}

// An icon with a standard and a double-density picture keeps both, each
// greyed; so does one with two sizes.
void TestIconBevelButton::everyDensityIsGreyed()
{
    QIcon icon;
    icon.addPixmap(picture(16));
    QPixmap sharp = picture(32);
    sharp.setDevicePixelRatio(2.0);
    icon.addPixmap(sharp);
    const QIcon greyed = IconBevelButton::createDisabledIcon(icon);
    QCOMPARE(greyed.availableSizes(), icon.availableSizes());
    const QImage standard = shown(greyed, QSize(16, 16), 1.0);
    const QImage twice = shown(greyed, QSize(16, 16), 2.0);
    QCOMPARE(standard.size(), QSize(16, 16));
    QCOMPARE(twice.size(), QSize(32, 32));
    QCOMPARE(standard.pixelColor(3, 8), QColor(153, 153, 153));
    QCOMPARE(twice.pixelColor(6, 16), QColor(153, 153, 153));
    QCOMPARE(twice.pixelColor(24, 16).alpha(), 0);

    QIcon sizes;
    sizes.addPixmap(picture(16));
    sizes.addPixmap(picture(24));
    const QIcon greyedSizes = IconBevelButton::createDisabledIcon(sizes);
    QCOMPARE(shown(greyedSizes, QSize(24, 24)).size(), QSize(24, 24));
    QCOMPARE(shown(greyedSizes, QSize(24, 24)).pixelColor(5, 5), QColor(153, 153, 153));
}

// An icon without images of its own is greyed as drawn at the button's icon
// size, and it can be enabled and disabled again like any other.
void TestIconBevelButton::drawnIconIsGreyed()
{
    IconBevelButton button;
    button.setIconSize(QSize(20, 20));
    const QIcon drawn(new DrawnIconEngine);
    QVERIFY(drawn.availableSizes().isEmpty());
    button.setIcon(drawn);
    button.updateEnabledState(false);
    const QImage greyed = shown(button.icon(), QSize(20, 20));
    QCOMPARE(greyed.pixelColor(4, 10), QColor(153, 153, 153));
    QCOMPARE(greyed.pixelColor(15, 10).alpha(), 0);

    button.updateEnabledState(true);
    QVERIFY(button.isEnabled());
    QCOMPARE(button.icon().cacheKey(), drawn.cacheKey());
    button.updateEnabledState(false);
    QCOMPARE(shown(button.icon(), QSize(20, 20)).pixelColor(4, 10), QColor(153, 153, 153));
}

void TestIconBevelButton::noIconIsAnError()
{
    IconBevelButton button;
    QVERIFY_THROWS_EXCEPTION(NilObjectException, button.updateEnabledState(false));
    // The enabled state was set before the error.
    QVERIFY(!button.isEnabled());
}

QTEST_MAIN(TestIconBevelButton)
#include "tst_iconbevelbutton.moc"
