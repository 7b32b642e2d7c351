/*
 * Tests the two ways ElidedText shortens a string: fit cuts it to a pixel width measured with the
 * application font's metrics, and excerpt cuts it to a count of characters and, optionally, of
 * lines. A cut result always ends in the ellipsis. Each check's _data slot supplies rows that the
 * matching slot reads with QFETCH. The rows cover empty input, a zero width, very long text and
 * surrogate pairs, which must never be split.
 */
#include "elidedtext.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QtTest>

namespace {

// U+2026 is one QChar, so fitsTheWidth can remove it from a result with chopped(1).
const QChar Ellipsis(0x2026);

} // namespace

class TestElidedText : public QObject
{
    Q_OBJECT

private slots:
    void fitsTheWidth_data();
    void fitsTheWidth();
    void longTextCostsWhatShows();
    void excerpt_data();
    void excerpt();
    void excerptOfLines_data();
    void excerptOfLines();
};

void TestElidedText::fitsTheWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("widthInLetters");

    const QString sentence = QStringLiteral("General condition of the buildings");
    QTest::newRow("fits") << sentence << 60;
    QTest::newRow("cut") << sentence << 10;
    QTest::newRow("no room") << sentence << 0;
    QTest::newRow("empty") << QString() << 10;
    QTest::newRow("thousands of letters") << QString(5000, QLatin1Char('m')) << 10;
    QTest::newRow("pairs of characters") << QStringLiteral("\U0001F600").repeated(3000) << 10;
    QTest::newRow("characters of no width") << QString(5000, QChar(0x200B)) << 10;
}

// What is shown fits, is the whole text when that fits, and otherwise is a
// start of the text closed by the ellipsis.
void TestElidedText::fitsTheWidth()
{
    QFETCH(QString, text);
    QFETCH(int, widthInLetters);
    const QFontMetrics metrics(QGuiApplication::font());
    // The width in pixels is the advance of that many 'x' letters, so the "no room" row gives a
    // width of 0.
    const int width = widthInLetters * metrics.horizontalAdvance(QLatin1Char('x'));

    const QString shown = ElidedText::fit(text, metrics, width);
    QVERIFY(metrics.horizontalAdvance(shown) <= width);
    // A text of zero-width characters has an advance of 0 but is 5000 characters long, so the
    // second condition keeps the test from demanding that such a text be shown whole.
    if (metrics.horizontalAdvance(text) <= width && text.size() <= width) {
        QCOMPARE(shown, text);
        return;
    }
    // An empty result is allowed when not even the ellipsis fits, as at a width of 0.
    if (shown.isEmpty())
        return;
    QVERIFY(shown.endsWith(Ellipsis));
    const QString start = shown.chopped(1);
    QVERIFY(text.startsWith(start));
    // The emoji row has 6000 QChars, so a cut could fall between the two halves of a pair; the
    // kept start must not end on a high half.
    QVERIFY(start.isEmpty() || !start.back().isHighSurrogate());
}

// A text of fifty million characters is fitted as fast as a short one.
void TestElidedText::longTextCostsWhatShows()
{
    const QString text(50 * 1000 * 1000, QLatin1Char('n'));
    const QFontMetrics metrics(QGuiApplication::font());
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 100; ++i)
        QVERIFY(ElidedText::fit(text, metrics, 300).endsWith(Ellipsis));
    // A hundred fits within 5000 ms allows about 50 ms each, so fit's cost must follow what is
    // shown, not the text's length.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
}

void TestElidedText::excerpt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("expected");

    QTest::newRow("within") << QStringLiteral("abc") << 3 << QStringLiteral("abc");
    QTest::newRow("beyond") << QStringLiteral("abcdef") << 3 << QStringLiteral("abc") + Ellipsis;
    // "ab" plus the emoji is 4 QChars; a limit of 3 would end inside the pair, so the whole pair
    // is dropped and only "ab" is kept.
    QTest::newRow("pair kept whole") << QStringLiteral("ab\U0001F600cd") << 3 << QStringLiteral("ab") + Ellipsis;
    QTest::newRow("empty") << QString() << 3 << QString();
}

void TestElidedText::excerpt()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, expected);
    QCOMPARE(ElidedText::excerpt(text, limit), expected);
}

void TestElidedText::excerptOfLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("expected");

    QTest::newRow("within both") << QStringLiteral("ab\ncd") << 10 << 2 << QStringLiteral("ab\ncd");
    QTest::newRow("one line too many") << QStringLiteral("ab\ncd\nef") << 10 << 2 << QStringLiteral("ab\ncd") + Ellipsis;
    // Return, U+2028, U+2029 and line feed each end a line, so with 4 lines allowed the text is
    // cut after "d".
    QTest::newRow("every break ends a line")
        << QStringLiteral("a\rb\u2028c\u2029d\ne") << 20 << 4 << QStringLiteral("a\rb\u2028c\u2029d") + Ellipsis;
    // A return and line feed together make one break, so two lines allowed keep "a" and "b".
    QTest::newRow("return and line feed end one line")
        << QStringLiteral("a\r\nb\r\nc") << 20 << 2 << QStringLiteral("a\r\nb") + Ellipsis;
    // Ten separators bound eleven empty lines; three lines keep the two separators between them.
    QTest::newRow("empty lines") << QString(10, QChar::LineSeparator) << 20 << 3 << QString(2, QChar::LineSeparator) + Ellipsis;
    QTest::newRow("one long line") << QStringLiteral("abcdef") << 3 << 5 << QStringLiteral("abc") + Ellipsis;
    // The limit of 3 characters is reached at "abc", before the first break at index 4.
    QTest::newRow("break past the characters") << QStringLiteral("abcd\nef") << 3 << 1 << QStringLiteral("abc") + Ellipsis;
    // Here "ab\nc" spends the 4 characters, counting the break as one, before the third line is
    // reached.
    QTest::newRow("characters before the lines run out")
        << QStringLiteral("ab\ncd\nef") << 4 << 3 << QStringLiteral("ab\nc") + Ellipsis;
    QTest::newRow("pair kept whole") << QStringLiteral("ab\U0001F600cd") << 3 << 5 << QStringLiteral("ab") + Ellipsis;
    QTest::newRow("empty") << QString() << 3 << 1 << QString();
}

void TestElidedText::excerptOfLines()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(int, lines);
    QFETCH(QString, expected);
    QCOMPARE(ElidedText::excerpt(text, limit, lines), expected);
}

// Creates a GUI application object, which QGuiApplication::font() needs.
QTEST_MAIN(TestElidedText)
#include "tst_elidedtext.moc"
