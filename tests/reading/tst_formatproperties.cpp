/*
 * Checks FormatProperties::inOrder against QTextFormat: a format is built by setting a listed
 * sequence of properties, inOrder lists that format's properties, and a second format is built
 * from that list. For character formats the two are then compared by font, by font resolve mask
 * and by drawn pixels. The properties' keys are also compared in order. A second test rebuilds
 * each fragment of a document the same way and checks that the fragments stay separate.
 */
#include "formatproperties.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <cmath>
#include <limits>

// A format rebuilt from its properties, in the order they are given, is the
// format: it compares equal, resolves the same font and draws the same.
namespace {

using Properties = QList<std::pair<int, QVariant>>;

// An id of the program's own, holding a value that equals nothing.
constexpr int UnequalProperty = QTextFormat::UserProperty + 1;

// Properties are set in list order, so the cases can vary only the order and test whether it
// changes the result.
QTextFormat made(int type, const Properties &properties)
{
    QTextFormat format(type);
    for (const auto &[key, value] : properties)
        format.setProperty(key, value);
    return format;
}

// Only the keys, so lists can be compared by order even when a value, such as NaN, never compares
// equal.
QList<int> keysOf(const Properties &properties)
{
    QList<int> keys;
    for (const auto &property : properties)
        keys << property.first;
    return keys;
}

// Draws at a fixed text width onto a fixed white canvas, so two formats that draw alike give
// identical images.
QImage drawn(const QTextCharFormat &format)
{
    QTextDocument document;
    QTextCursor(&document).insertText(QStringLiteral("Words Drawn in Small Capitals 0123"), format);
    document.setTextWidth(400);
    QImage image(400, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    return image;
}

} // namespace

Q_DECLARE_METATYPE(Properties)

class TestFormatProperties : public QObject {
    Q_OBJECT

private slots:
    void rebuildsTheFormat_data();
    void rebuildsTheFormat();
    void keepsFormatsApart();
};

void TestFormatProperties::rebuildsTheFormat_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<Properties>("properties");

    // NaN compares unequal even to itself, so a format holding it under UnequalProperty can never
    // compare equal to another format.
    const double nothing = std::numeric_limits<double>::quiet_NaN();
    const QStringList families{QStringLiteral("DejaVu Serif"), QStringLiteral("serif")};
    const int smallCaps = QFont::SmallCaps;
    const int bold = QFont::Bold;
    const int character = QTextFormat::CharFormat;
    // Most cases come in pairs that set the same properties in both orders, so inOrder must give a
    // list that rebuilds the format however it was first made.
    QTest::newRow("pixel size after point size")
        << character << Properties{{QTextFormat::FontPointSize, 8.0}, {QTextFormat::FontPixelSize, 30}};
    QTest::newRow("point size after pixel size")
        << character << Properties{{QTextFormat::FontPixelSize, 30}, {QTextFormat::FontPointSize, 8.0}};
    QTest::newRow("sizes apart, among others")
        << character
        << Properties{{QTextFormat::FontPixelSize, 30}, {QTextFormat::FontWeight, bold},
               {QTextFormat::ForegroundBrush, QBrush(Qt::darkBlue)}, {QTextFormat::FontPointSize, 8.0},
               {QTextFormat::FontItalic, true}};
    // A pixel size of 0 set after a point size, an edge value for the font the format resolves.
    QTest::newRow("a size of nothing in pixels after one in points")
        << character << Properties{{QTextFormat::FontPointSize, 14.0}, {QTextFormat::FontPixelSize, 0}};
    QTest::newRow("weight before small capitals")
        << character << Properties{{QTextFormat::FontWeight, bold}, {QTextFormat::FontCapitalization, smallCaps}};
    QTest::newRow("weight after small capitals")
        << character << Properties{{QTextFormat::FontCapitalization, smallCaps}, {QTextFormat::FontWeight, bold}};
    QTest::newRow("families after style hint and strategy")
        << character
        << Properties{{QTextFormat::FontStyleHint, QFont::Serif}, {QTextFormat::FontStyleStrategy, QFont::NoAntialias},
               {QTextFormat::FontFamilies, families}};
    QTest::newRow("strategy before style hint, families first")
        << character
        << Properties{{QTextFormat::FontFamilies, families}, {QTextFormat::FontStyleStrategy, QFont::PreferBitmap},
               {QTextFormat::FontStyleHint, QFont::Monospace}, {QTextFormat::FontFixedPitch, true}};
    QTest::newRow("underline style after underline")
        << character
        << Properties{{QTextFormat::FontUnderline, true}, {QTextFormat::TextUnderlineStyle, QTextCharFormat::DotLine}};
    QTest::newRow("underline after underline style")
        << character
        << Properties{{QTextFormat::TextUnderlineStyle, QTextCharFormat::NoUnderline}, {QTextFormat::FontUnderline, true}};
    QTest::newRow("letter spacing before its type")
        << character
        << Properties{{QTextFormat::FontLetterSpacing, 3.0}, {QTextFormat::FontLetterSpacingType, QFont::AbsoluteSpacing}};
    QTest::newRow("letter spacing after its type")
        << character
        << Properties{{QTextFormat::FontLetterSpacingType, QFont::PercentageSpacing}, {QTextFormat::FontLetterSpacing, 150.0}};
    QTest::newRow("a value equal to nothing between weight and small capitals")
        << character
        << Properties{{QTextFormat::FontWeight, bold}, {UnequalProperty, nothing},
               {QTextFormat::FontCapitalization, smallCaps}};
    QTest::newRow("a value equal to nothing between sizes")
        << character
        << Properties{{QTextFormat::FontPixelSize, 30}, {UnequalProperty, nothing}, {QTextFormat::FontPointSize, 9.0}};
    // A block format skips the font and drawing checks; only the key order and equality below
    // apply.
    QTest::newRow("a paragraph's margins and alignment")
        << int(QTextFormat::BlockFormat)
        << Properties{{QTextFormat::BlockRightMargin, 4.0}, {QTextFormat::BlockAlignment, int(Qt::AlignRight)},
               {QTextFormat::BlockLeftMargin, 2.0}, {QTextFormat::BlockTopMargin, 1.0}};
}

void TestFormatProperties::rebuildsTheFormat()
{
    QFETCH(int, type);
    QFETCH(Properties, properties);

    const QTextFormat format = made(type, properties);
    // The properties as inOrder lists them; the new format is built from this list, not from the
    // case's own.
    const Properties ordered = FormatProperties().inOrder(format);
    const QTextFormat rebuilt = made(type, ordered);
    if (format.isCharFormat()) {
        const QFont font = format.toCharFormat().font();
        QCOMPARE(rebuilt.toCharFormat().font(), font);
        // Compared as well as the fonts, so that a font with equal values but different attributes
        // marked as set still fails.
        QCOMPARE(rebuilt.toCharFormat().font().resolveMask(), font.resolveMask());
        // Qt's caches draw some fonts otherwise once they have drawn others,
        // so both are drawn once before they are compared.
        drawn(format.toCharFormat());
        // The result of the earlier calls is thrown away; they only run each format through
        // drawing once.
        drawn(rebuilt.toCharFormat());
        QCOMPARE(drawn(rebuilt.toCharFormat()), drawn(format.toCharFormat()));
    }
    // A value that equals nothing leaves the format equal to no other; the
    // rest keep their order.
    Properties equal;
    // UnequalProperty is dropped from both lists, so their keys can still be compared in order.
    std::copy_if(properties.cbegin(), properties.cend(), std::back_inserter(equal),
                 [](const auto &property) { return property.first != UnequalProperty; });
    Properties orderedEqual;
    std::copy_if(ordered.cbegin(), ordered.cend(), std::back_inserter(orderedEqual),
                 [](const auto &property) { return property.first != UnequalProperty; });
    QCOMPARE(keysOf(orderedEqual), keysOf(equal));
    // Without NaN the formats must compare equal. With it they cannot, so only the count is
    // checked. Example: the "between sizes" case sets 3 properties, `equal` keeps 2, and `ordered`
    // must still hold 3, so inOrder dropped nothing.
    if (equal.size() == properties.size())
        QCOMPARE(rebuilt, format);
    else
        QCOMPARE(ordered.size(), properties.size());
}

// Text in formats whose properties differ only in their order stays in runs
// of its own, as Qt keeps it, once the formats are rebuilt.
void TestFormatProperties::keepsFormatsApart()
{
    // The same two properties in opposite orders; the middle insert uses the second order, between
    // two inserts that use the first.
    const Properties boldItalic{{QTextFormat::FontWeight, int(QFont::Bold)}, {QTextFormat::FontItalic, true}};
    const Properties italicBold{{QTextFormat::FontItalic, true}, {QTextFormat::FontWeight, int(QFont::Bold)}};
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("first"), made(QTextFormat::CharFormat, boldItalic).toCharFormat());
    cursor.insertText(QStringLiteral("second"), made(QTextFormat::CharFormat, italicBold).toCharFormat());
    cursor.insertText(QStringLiteral("third"), made(QTextFormat::CharFormat, boldItalic).toCharFormat());

    FormatProperties properties;
    QTextDocument rebuilt;
    QTextCursor rebuilding(&rebuilt);
    // Walks the fragments of the first block. Each fragment's text is inserted again with a format
    // built from inOrder's list for that fragment's format.
    for (QTextBlock::iterator it = document.begin().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        rebuilding.insertText(fragment.text(),
                              made(QTextFormat::CharFormat, properties.inOrder(fragment.charFormat())).toCharFormat());
    }
    QStringList runs;
    for (QTextBlock::iterator it = rebuilt.begin().begin(); !it.atEnd(); ++it)
        runs << it.fragment().text();
    // Three runs means the rebuilt formats kept the fragments apart just as the source document
    // did.
    QCOMPARE(runs, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A QApplication is created first, because drawn() paints text with QPainter and that needs a
    // running application.
    TestFormatProperties test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_formatproperties.moc"
