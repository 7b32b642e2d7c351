/*
 * Compares DocumentText's piece-by-piece base64 coding, its UTF-8 trimming and XmlElementWriter's
 * output with what Qt produces from the whole text at once. Expected values come from the
 * XmlFixture helpers qtBase64 and utf8Text, and from a QXmlStreamWriter given the same calls. Data
 * rows put lengths, multi-byte characters, surrogate pairs and byte order marks just before, on
 * and after multiples of Piece, so that every way a character can fall against a piece boundary is
 * run. The last test reads one document from a string and from bytes, and expects both to decode
 * as UTF-8 whatever encoding the text declares.
 */
#include "documenttext.h"
#include "scripteddialogs.h"
#include "tst_xmlfixture.h"
#include "xmlelementwriter.h"
#include "zivdocument.h"

#include <QXmlStreamWriter>
#include <QtTest>

// Long names, goals and notes are coded and decoded a piece at a time; what
// comes out must be what Qt's whole-text conversions give, wherever a
// character falls against the pieces.
class TestDocumentText : public QObject
{
    Q_OBJECT

private slots:
    void base64MatchesQt_data();
    void base64MatchesQt();
    void decodingSkipsWhatIsNotCode_data();
    void decodingSkipsWhatIsNotCode();
    void trimmedUtf8MatchesTrimmed();
    void writerEscapesAsQtDoes_data();
    void writerEscapesAsQtDoes();
    void writerLaysOutElementsAsQtDoes();
    void declaredEncodingIsIgnored();
};

using XmlFixture::qtBase64;
using XmlFixture::utf8Text;

namespace {

// Pieces are 16384 code units (and decoded bytes) long.
constexpr qsizetype Piece = 16384;

} // namespace

// The line rows use 57 one-byte letters, which code to 76 characters with no padding. Adding one
// byte gives a group padded with "==", and adding two gives one padded with "=".
void TestDocumentText::base64MatchesQt_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("one byte") << QStringLiteral("x");
    QTest::newRow("two bytes") << QStringLiteral("xy");
    QTest::newRow("one full line") << QString(57, QLatin1Char('a'));
    QTest::newRow("one full line and one byte") << QString(58, QLatin1Char('a'));
    QTest::newRow("one full line and two bytes") << QString(59, QLatin1Char('a'));
    // Covers one short of a piece, exactly a piece and one over it. 3 * Piece + 2 leaves a
    // two-unit remainder, and 57000 is 1000 of the 57-byte lines.
    for (const qsizetype size : {Piece - 1, Piece, Piece + 1, 3 * Piece + 2, qsizetype(57 * 1000)})
        QTest::addRow("%lld letters", qint64(size)) << QString(size, QLatin1Char('q'));
    // Each é takes 2 UTF-8 bytes, so a full piece of 16384 of them is 32768 bytes. Since 32768 mod
    // 3 = 2, the piece does not end on a whole base64 group, and the remainder must carry into the
    // next piece.
    QTest::newRow("two-byte characters over pieces") << QString(Piece + 7, QChar(0x00E9));
    QTest::newRow("three-byte characters over pieces") << QString(Piece + 5, QChar(0x20AC));
    // A pair straddling the end of the first piece, and pairs throughout.
    QTest::newRow("pair across the piece end")
        << QString(Piece - 1, QLatin1Char('a')) + QStringLiteral("\U0001F600") + QStringLiteral("tail");
    // Each repeat is three code units: a high surrogate, a low surrogate and 'x'. The first piece
    // ends at unit 16383, which is divisible by 3, so that unit is a high surrogate and its pair
    // is split across the pieces.
    QTest::newRow("pairs throughout") << QStringLiteral("\U0001F600x").repeated(20000);
    QTest::newRow("lone high surrogate at the piece end")
        << QString(Piece - 1, QLatin1Char('a')) + QChar(0xD800) + QStringLiteral("after");
    QTest::newRow("lone surrogates") << QString(QChar(0xDC00)) + QStringLiteral("b") + QChar(0xD800);
    // A U+FEFF whose bytes start a piece, or end one, or straddle its end.
    for (const qsizetype before : {Piece - 3, Piece - 2, Piece - 1, Piece, 2 * Piece - 1})
        QTest::addRow("U+FEFF after %lld letters", qint64(before))
            << QString(before, QLatin1Char('a')) + QChar(0xFEFF) + QStringLiteral("b");
    QTest::newRow("U+FEFF first") << QStringLiteral("\uFEFFtext");
    QTest::newRow("U+FEFF throughout") << QStringLiteral("\uFEFF").repeated(3 * Piece);
    QString mixed;
    // The values range from 0x20 to 0x301F, so none is a surrogate, and the row compares with the
    // text directly.
    for (int i = 0; i < 40000; ++i)
        mixed += QChar(char16_t(0x20 + (i * 7919) % 0x3000));
    QTest::newRow("mixed characters") << mixed;
}

void TestDocumentText::base64MatchesQt()
{
    QFETCH(QString, text);

    // Without line breaks, with "\n" between lines, and appended after existing bytes with the
    // "&#10;" character reference as the separator. All three must match the reference coding.
    QCOMPARE(DocumentText::toBase64(text, false).toLatin1(), qtBase64(text, QByteArray()));
    QCOMPARE(DocumentText::toBase64(text, true).toLatin1(), qtBase64(text, "\n"));
    QByteArray written("before");
    DocumentText::appendBase64(written, text, "&#10;");
    QCOMPARE(written, "before" + qtBase64(text, "&#10;"));

    // Decoding gives back the text itself, but for lone surrogates, which
    // UTF-8 cannot hold.
    const QString expected = utf8Text(text.toUtf8());
    // Only the lone-surrogate rows contain D800 or DC00. U+1F600 is the pair D83D DE00, so the
    // pair rows must come back equal to the text.
    if (!text.contains(QChar(0xD800)) && !text.contains(QChar(0xDC00)))
        QCOMPARE(expected, text);
    QCOMPARE(DocumentText::fromBase64(QString::fromLatin1(qtBase64(text, "\n"))), expected);
    QCOMPARE(DocumentText::fromWrittenBase64(qtBase64(text, "&#10;")), expected);
}

void TestDocumentText::decodingSkipsWhatIsNotCode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("noise");

    QByteArray ascii(3 * Piece + 1, 'k');
    QTest::newRow("blanks and padding in the middle") << ascii << QStringLiteral(" =\t\r\n=");
    QTest::newRow("letters beyond Latin-1") << ascii << QStringLiteral("\u00e9\u20ac\U0001F600");
    // Bytes that are not UTF-8, the same on either side of a piece's end.
    QByteArray broken;
    for (int i = 0; i < 3 * Piece; ++i)
        broken += char(i % 7 == 0 ? 0xE2 : i % 5 == 0 ? 0x80 : i % 3 == 0 ? 0xC3 : 'a' + i % 26);
    QTest::newRow("not UTF-8") << broken << QStringLiteral(" ");
    // The E2 lead byte is at index Piece - 1 and its 82 continuation is at Piece, so the cut
    // character straddles the first piece's end.
    QTest::newRow("a cut character at the end") << QByteArray(Piece - 1, 'a') + "\xE2\x82" << QString();
    QTest::newRow("a cut character at the piece end") << QByteArray(Piece - 1, 'a') + "\xE2\x82" + "bc" << QString();
    QTest::newRow("a byte order mark") << QByteArray("\xEF\xBB\xBFtext") << QString();
    QTest::newRow("a byte order mark starting a piece")
        << QByteArray(Piece, 'a') + "\xEF\xBB\xBF" + QByteArray(Piece, 'b') + "\xEF\xBB\xBF" << QStringLiteral("\n");
    // A lead byte ends the first piece, and the next piece opens with a byte order mark instead of
    // its continuation bytes.
    QTest::newRow("a cut character before a byte order mark at the piece end")
        << QByteArray(Piece - 1, 'a') + "\xE2\xEF\xBB\xBF" << QString();
}

void TestDocumentText::decodingSkipsWhatIsNotCode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, noise);

    QString code = QString::fromLatin1(bytes.toBase64());
    // Inserts from the end backwards, every 1001 characters, so each insert leaves the earlier
    // positions in place. Because at stays above zero, the noise never comes first.
    for (qsizetype at = code.size() - 1; at > 0; at -= 1001)
        code.insert(at, noise);
    // QByteArray::fromBase64 skips characters outside the base64 alphabet, so its result is the
    // reference for what the decoder must skip.
    const QString expected = utf8Text(QByteArray::fromBase64(code.toLatin1()));
    QCOMPARE(DocumentText::fromBase64(code), expected);
    // Every byte of the written form is ASCII: the noise stays out of it.
    QByteArray written = bytes.toBase64();
    for (qsizetype at = written.size() - 1; at > 0; at -= 1001)
        written.insert(at, "&#10;");
    // Here the expected value is the original bytes and not Qt's decoding. The 1 and 0 in each
    // "&#10;" are base64 letters, so the reference must be dropped whole rather than skipped one
    // character at a time.
    QCOMPARE(DocumentText::fromWrittenBase64(written), utf8Text(bytes));
}

// Every white space character is taken off either end, as QString::trimmed
// takes it, and nothing else.
void TestDocumentText::trimmedUtf8MatchesTrimmed()
{
    // Surrogates are skipped: a lone surrogate has no UTF-8 form to trim.
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        const QString single = QChar(char16_t(c));
        // Two copies in front and one behind the 'x', so trimming must take off a run of
        // characters and stop at the 'x'.
        const QString text = single + single + QStringLiteral("x") + single;
        const QByteArray utf8 = text.toUtf8();
        const QByteArray trimmed = DocumentText::trimmedUtf8(utf8).toByteArray();
        if (trimmed != text.trimmed().toUtf8())
            QFAIL(qPrintable(QStringLiteral("U+%1 is trimmed otherwise").arg(quint32(c), 4, 16, QLatin1Char('0'))));
    }
}

void TestDocumentText::writerEscapesAsQtDoes_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << QStringLiteral("-1 3 0.5 1e+300 inf");
    QTest::newRow("markup") << QStringLiteral("<a href=\"x\">&amp;'</a>");
    QTest::newRow("white space") << QStringLiteral("a\tb\nc\r\nd e");
    QString controls;
    for (char16_t c = 1; c < 0x20; ++c)
        controls += QChar(c);
    QTest::newRow("control characters") << controls + QStringLiteral("end");
    QTest::newRow("beyond ASCII") << QStringLiteral("\u00e9t\u00e9 \u20ac \U0001F600 \uFFFD");
    // U+FFFE and U+FFFF are noncharacters.
    QTest::newRow("not characters") << QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("b");
}

void TestDocumentText::writerEscapesAsQtDoes()
{
    QFETCH(QString, value);

    QString expected;
    // The reference text, written by Qt from the same element and attribute.
    QXmlStreamWriter qt(&expected);
    qt.writeStartElement(QStringLiteral("e"));
    qt.writeAttribute(QStringLiteral("v"), value);
    qt.writeEndElement();

    XmlElementWriter writer;
    writer.writeStartElement(QLatin1StringView("e"));
    writer.writeAttribute(QLatin1StringView("v"), value);
    writer.writeEndElement();
    QCOMPARE(QString::fromUtf8(writer.data()), expected);
}

void TestDocumentText::writerLaysOutElementsAsQtDoes()
{
    // The goal is 203 UTF-8 bytes, so its code with line breaks is 272 characters over several
    // lines. Those breaks must be escaped in the attribute exactly as QXmlStreamWriter escapes the
    // "\n" from toBase64.
    const QString goal = QString(200, QLatin1Char('g')) + QStringLiteral("\u00e9\n");
    QString expected;
    QXmlStreamWriter qt(&expected);
    qt.writeStartDocument();
    qt.writeStartElement(QStringLiteral("root"));
    qt.writeStartElement(QStringLiteral("empty"));
    qt.writeAttribute(QStringLiteral("a"), QStringLiteral("1"));
    qt.writeEndElement();
    qt.writeStartElement(QStringLiteral("outer"));
    qt.writeAttribute(QStringLiteral("goal"), DocumentText::toBase64(goal, true));
    qt.writeStartElement(QStringLiteral("inner"));
    qt.writeEndElement();
    qt.writeStartElement(QStringLiteral("inner"));
    qt.writeEndElement();
    qt.writeEndElement();
    qt.writeEndElement();

    XmlElementWriter writer;
    writer.writeStartDocument();
    writer.writeStartElement(QLatin1StringView("root"));
    writer.writeStartElement(QLatin1StringView("empty"));
    writer.writeAttribute(QLatin1StringView("a"), u"1");
    writer.writeEndElement();
    writer.writeStartElement(QLatin1StringView("outer"));
    writer.writeBase64Attribute(QLatin1StringView("goal"), goal, true);
    writer.writeStartElement(QLatin1StringView("inner"));
    writer.writeEndElement();
    writer.writeStartElement(QLatin1StringView("inner"));
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
    QCOMPARE(QString::fromUtf8(writer.data()), expected);
}

// The text is read as UTF-8 whatever its declaration names, from a string
// and from bytes alike.
void TestDocumentText::declaredEncodingIsIgnored()
{
    // The name is 20000 repeats of a pair and a space, 60000 code units, coded without line
    // breaks. Its length is several pieces, while the declaration names UTF-16.
    const QString goal = QStringLiteral("\u00e9t\u00e9 \u20ac");
    const QString name = QStringLiteral("\U0001F600 ").repeated(20000);
    const QString text = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-16"?><root><global_data goal="%1"/>)"
                                        R"(<matrix name="%2" id="0" parent_id="-1" parent_index="-1"/></root>)")
                             .arg(DocumentText::toBase64(goal, true), DocumentText::toBase64(name, false));
    ScriptedDialogs dialogs;
    ZIVDocument fromText;
    // parseData reads from a QString, and parseUtf8 below reads from bytes.
    QVERIFY(fromText.parseData(text));
    QCOMPARE(fromText.goal, goal);
    QCOMPARE(fromText.getMatrix(0)->getMatrixName(), name);
    ZIVDocument fromBytes;
    QVERIFY(fromBytes.parseUtf8(text.toUtf8()));
    // Both readings must write the same XML, and neither may show a dialog.
    QCOMPARE(fromBytes.getXMLData(), fromText.getXMLData());
    QCOMPARE(dialogs.calls().size(), 0);
}

QTEST_GUILESS_MAIN(TestDocumentText)
#include "tst_documenttext.moc"
