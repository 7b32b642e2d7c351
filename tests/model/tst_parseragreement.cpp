#include "documenttext.h"
#include "errors.h"
#include "scripteddialogs.h"
#include "tst_xmlfixture.h"
#include "xmlelementreader.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>

// The document reader scans the bytes itself before the parser sees them (to
// count attributes and to take long values aside) and decodes long values a
// piece at a time. Whatever the text holds, what it hands on must be what a
// plain QXmlStreamReader reads from the same bytes, and a document it reads
// without complaint must read back the same after saving.
class TestParserAgreement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ZIVUtilities::initialize(); }
    void elementsAsTheParserReadsThem_data();
    void elementsAsTheParserReadsThem();
    void generatedTextsAsTheParserReadsThem_data();
    void generatedTextsAsTheParserReadsThem();
    void documentsAsTheParserReadsThem_data();
    void documentsAsTheParserReadsThem();
    void generatedDocumentsReadAndReopen_data();
    void generatedDocumentsReadAndReopen();
};

using XmlFixture::utf8Text;

namespace {

constexpr int MaxDepth = 32;
constexpr int MaxAttributes = 100;
// Long values are decoded 16384 bytes at a time.
constexpr qsizetype Piece = 16384;
// Values this long are read from the text rather than through the parser.
constexpr qsizetype LongValue = 64 * 1024;

// The text a Base64 value encodes, by Qt's decoder of the whole value.
QString base64Text(QStringView value)
{
    return utf8Text(QByteArray::fromBase64(value.toUtf8()));
}

// One element as the plain parser reads it.
struct Element
{
    QString name;
    QXmlStreamAttributes attributes;
};

// The elements of the bytes in document order, or nothing when the plain
// parser finds the text faulty. A document type declaration counts as a
// fault: the document reader refuses one for the entities it may declare.
// So does a character cut at the very end, which the parser, given data
// that may go on, waits for rather than refuses, as it refuses every other
// byte that is not UTF-8.
std::optional<QList<Element>> parserElements(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(false);
    QList<Element> elements;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            return std::nullopt;
        if (token == QXmlStreamReader::StartElement)
            elements.append({xml.qualifiedName().toString(), xml.attributes()});
    }
    if (xml.hasError())
        return std::nullopt;
    return elements;
}

// Compares the reader's current element, and then its children, with the
// parser's elements from `at` on; answers the first difference.
QString compareElement(XmlElementReader &reader, const QList<Element> &elements, qsizetype &at)
{
    if (at >= elements.size())
        return QStringLiteral("the reader finds more elements than the parser");
    const Element &element = elements[at++];
    if (!reader.isNamed(QLatin1StringView(element.name.toLatin1())))
        return QStringLiteral("element %1 is not named %2").arg(at - 1).arg(element.name);
    for (const QXmlStreamAttribute &attribute : element.attributes) {
        const QByteArray name = attribute.qualifiedName().toLatin1();
        const QLatin1StringView latin1(name);
        if (reader.attribute(latin1) != attribute.value())
            return QStringLiteral("attribute %1 of element %2 differs").arg(latin1).arg(at - 1);
        if (reader.base64Attribute(latin1) != base64Text(attribute.value()))
            return QStringLiteral("the text of attribute %1 of element %2 differs").arg(latin1).arg(at - 1);
    }
    if (!reader.attribute(QLatin1StringView("absent")).isNull())
        return QStringLiteral("element %1 has an attribute it lacks").arg(at - 1);
    while (reader.readNextChild(XmlElementReader::Children::Mixed)) {
        const QString fault = compareElement(reader, elements, at);
        if (!fault.isEmpty())
            return fault;
    }
    return QString();
}

// How the element reader's reading of the bytes differs from the plain
// parser's, or the empty text when they agree.
QString differenceFromParser(const QByteArray &bytes)
{
    const auto elements = parserElements(bytes);
    XmlElementReader reader(bytes, MaxDepth, MaxAttributes);
    if (!elements) {
        try {
            if (reader.readDocumentElement())
                reader.skipElement();
            reader.finish();
        } catch (const TypeMismatchException &) {
            return QString();
        }
        return QStringLiteral("the reader reads what the parser refuses");
    }
    QString fault;
    qsizetype at = 0;
    try {
        if (reader.readDocumentElement())
            fault = compareElement(reader, *elements, at);
        reader.finish();
    } catch (const TypeMismatchException &) {
        return QStringLiteral("the reader refuses what the parser reads");
    }
    if (fault.isEmpty() && at != elements->size())
        fault = QStringLiteral("the reader finds %1 elements, the parser %2").arg(at).arg(elements->size());
    return fault;
}

QByteArray longBase64(qsizetype characters, char fill = 'Q')
{
    return QByteArray(characters, fill);
}

// Random texts and the pieces of XML around them.
struct Generator
{
    QRandomGenerator random;

    int below(int n) { return n <= 1 ? 0 : int(random.bounded(quint32(n))); }
    bool chance(int percent) { return below(100) < percent; }

    // A character that XML allows, of any plane, now and then one that
    // matters to UTF-8 or to the markup.
    QString character()
    {
        static const QList<char32_t> Special{0xFEFF, 0xFFFD, 0x1F600, 0x10FFFF, 0x10000, 0xE9, 0x20AC,
                                             '<',    '>',    '&',     '"',      '\'',    '=', '-'};
        char32_t c;
        switch (below(6)) {
        case 0:
            c = Special[below(int(Special.size()))];
            break;
        case 1:
            c = char32_t(0x20 + below(0x60));
            break;
        case 2:
            c = char32_t(0xA0 + below(0xD7FF - 0xA0));
            break;
        case 3:
            c = char32_t(0xE000 + below(0xFFFD - 0xE000));
            break;
        default:
            // One of the sixteen supplementary planes.
            c = char32_t(0x10000 + below(0x100000));
            break;
        }
        return QString::fromUcs4(&c, 1);
    }

    QString text(qsizetype units)
    {
        QString text;
        while (text.size() < units)
            text += character();
        return text;
    }

    // A text of 0 to 70,000 characters; often one with a U+FEFF or a pair
    // just around the end of a piece of its UTF-8 bytes.
    QString valueText()
    {
        switch (below(5)) {
        case 0:
            return text(below(20));
        case 1:
            return text(below(70000));
        case 2: {
            static const QStringList AtEdge{QStringLiteral("\uFEFF"), QStringLiteral("\U0001F600"),
                                            QStringLiteral("\u00e9"), QStringLiteral("\u20ac\uFEFF")};
            const qsizetype pieces = 1 + below(4);
            return QString(pieces * Piece - below(5), QLatin1Char('a')) + AtEdge[below(int(AtEdge.size()))]
                   + text(below(40));
        }
        case 3:
            return QStringLiteral("\uFEFF") + text(below(100));
        default:
            return QString(70000 - below(3), QLatin1Char('b')) + QStringLiteral("\uFEFF");
        }
    }

    // The text's Base64 as an attribute value, with line breaks as the
    // writer makes them, as a text may hold them, or none.
    QByteArray base64Value(const QString &text)
    {
        static const QByteArrayList Breaks{"", "&#10;", "\n", "\r\n", "\t"};
        return XmlFixture::qtBase64(text, Breaks[below(int(Breaks.size()))]);
    }

    // A text as an attribute value between double quotes: markup
    // characters escaped as the parser requires, ">" and "]]>" left as they
    // are.
    QByteArray plainValue(const QString &text)
    {
        QByteArray value = text.toUtf8();
        value.replace('&', "&amp;").replace('<', "&lt;").replace('"', "&quot;");
        return value;
    }

    // What tricks a scan that ends a construct too early or too late.
    QByteArray trap()
    {
        switch (below(10)) {
        case 0:
            return "<x " + QByteArray(MaxAttributes + 1 + below(20), '=');
        case 1:
            return R"( name=")" + longBase64(LongValue + below(100)) + '"';
        case 2:
            return R"(<matrix id="0" name=")" + longBase64(LongValue + 4) + R"("/>)";
        case 3:
            return "<!-- ";
        case 4:
            return "]]>";
        case 5:
            return "?>";
        case 6:
            return "\"'>";
        case 7:
            return "<?";
        case 8:
            return "- > -";
        default:
            return text(below(30)).toUtf8();
        }
    }

    QByteArray trapText(const QByteArray &forbidden)
    {
        QByteArray text;
        for (int i = below(4); i >= 0; --i)
            text += trap();
        // The closing mark of the construct may not stand inside it.
        while (text.contains(forbidden))
            text.replace(forbidden, forbidden.left(1) + ' ' + forbidden.mid(1));
        return text;
    }

    QByteArray comment()
    {
        // "<!-->" and "<!--->" open comments that go on past the ">".
        static const QByteArrayList Openings{"<!--", "<!-->", "<!--->"};
        QByteArray body = trapText("--");
        body.replace("--", "- -");
        QByteArray comment = Openings[below(int(Openings.size()))] + body;
        while (comment.endsWith('-') || comment.endsWith("<!--"))
            comment += 'x';
        return comment + "-->";
    }

    QByteArray misc()
    {
        switch (below(4)) {
        case 0:
            return comment();
        case 1:
            return "<?note " + trapText("?>") + "?>";
        case 2:
            return QByteArray(1 + below(3), ' ') + "\n";
        default:
            return "<?empty?>";
        }
    }

    // What may stand between the children of an element.
    QByteArray content()
    {
        switch (below(4)) {
        case 0:
            return "<![CDATA[" + trapText("]]>") + "]]>";
        case 1:
            return plainValue(text(below(20))) + "&gt;]]&gt;&lt;!--";
        default:
            return misc();
        }
    }

    QByteArray attributes(int count)
    {
        static const QList<QByteArray> Names{"name", "goal", "item_notes", "id", "x", "y:z", "locked"};
        QByteArray out;
        const int first = below(int(Names.size()));
        for (int i = 0; i < count && i < Names.size(); ++i) {
            const QByteArray &name = Names[(first + i) % Names.size()];
            const QByteArray blank = chance(20) ? " \n " : "";
            if (chance(50))
                out += ' ' + name + blank + '=' + blank + '"' + base64Value(valueText()) + '"';
            else if (chance(80))
                out += ' ' + name + "=\"" + plainValue(text(below(30))) + "&gt;]]>&lt;!--\"";
            else
                out += ' ' + name + "='" + base64Value(text(below(10))) + "\"'";
        }
        return out;
    }

    QByteArray element(int depth)
    {
        static const QByteArrayList Names{"matrix", "matrix_row", "global_data", "x"};
        const QByteArray name = Names[below(int(Names.size()))];
        QByteArray out = '<' + name + attributes(below(5));
        const int children = depth >= 3 ? 0 : below(4);
        if (children == 0 && chance(50))
            return out + "/>";
        out += '>';
        for (int i = 0; i < children; ++i) {
            if (chance(60))
                out += content();
            out += element(depth + 1);
        }
        if (chance(50))
            out += content();
        return out + "</" + name + '>';
    }

    // A whole text: now and then a byte order mark, a declaration, a
    // document type; markup before, between and after the elements.
    QByteArray document()
    {
        QByteArray out;
        if (chance(20))
            out += "\xEF\xBB\xBF";
        if (chance(40))
            out += chance(50) ? R"(<?xml version="1.0"?>)" : R"(<?xml version="1.0" encoding="UTF-8"?>)";
        for (int i = below(3); i > 0; --i)
            out += misc();
        if (chance(10))
            out += R"(<!DOCTYPE root [<!ENTITY e "x>y"><!-- ]> --><?p ]>?>]>)";
        out += "<root>";
        for (int i = below(5); i > 0; --i) {
            out += content();
            out += element(1);
        }
        out += "</root>";
        for (int i = below(3); i > 0; --i)
            out += misc();
        return out;
    }
};

} // namespace

void TestParserAgreement::elementsAsTheParserReadsThem_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray longName = R"(name=")" + longBase64(LongValue) + '"';
    const QByteArray main = R"(<matrix id="0" name=")" + QByteArray("TWFpbg==").repeated(LongValue / 8 + 1) + R"("/>)";
    QTest::newRow("comment opened by <!-->") << "<root><!--><-->" + main + "</root>";
    QTest::newRow("comment opened by <!--->") << "<root><!---><-->" + main + "</root>";
    QTest::newRow("long value inside a comment")
        << "<root><!--><matrix " + longName + "/>-->" + R"(<matrix id="0"/></root>)";
    QTest::newRow("many = inside a comment")
        << "<root><!--><x " + QByteArray(MaxAttributes + 1, '=') + "--><matrix/></root>";
    QTest::newRow("many = inside a processing instruction")
        << "<root><?pi <x " + QByteArray(MaxAttributes + 1, '=') + "?><matrix/></root>";
    QTest::newRow("instruction with no target") << "<root><?><matrix " + longName + "/>?></root>";
    QTest::newRow("long value inside a CDATA section")
        << "<root><![CDATA[<matrix " + longName + "/>]]>" + main + "</root>";
    QTest::newRow("CDATA section of ]") << "<root><![CDATA[]]]>" + main + "</root>";
    QTest::newRow("markup in attribute values")
        << R"(<root a="&gt;]]>&lt;!--" b='">'>)" + main + R"(<x c="]]>"/></root>)";
    QTest::newRow("long value with line breaks of the text")
        << R"(<root><matrix id="0" name=")" + QByteArray("QUJD\r\n").repeated(LongValue / 4)
               + "QUJD\r\tQUJD\n&#10;\"/></root>";
    QTest::newRow("long value beside a short one")
        << R"(<root><matrix a="QUJD" )" + longName + R"( b = 'x'/></root>)";
    QTest::newRow("document type with an internal subset")
        << QByteArray(R"(<!DOCTYPE root [<!ENTITY e "<!-- >"><!ATTLIST x a CDATA "]]>">]><root><x/></root>)");
    QTest::newRow("U+FEFF at the start of a long value's second piece")
        << R"(<root><matrix name=")" + (QString(Piece - 1, QLatin1Char('a')) + QChar(0xFEFF)).toUtf8().toBase64()
               .repeated(5) + R"("/></root>)";
    QTest::newRow("U+FEFF at the start of the parser's second piece")
        << "<root a=\"" + QByteArray((1 << 20) - 9, 'z') + "\xEF\xBB\xBF\"/>";
    QTest::newRow("character cut at the end") << QByteArray("<root/>\xC3");
    QTest::newRow("character cut before a blank") << QByteArray("<root/>\xC3 ");
    QTest::newRow("byte that starts no character") << QByteArray("<root a='\x80'/>");
    QTest::newRow("one byte D8") << QByteArray("\xD8");
    QTest::newRow("surrogate in UTF-8") << QByteArray("<root a='\xED\xA0\x80'/>");
    QTest::newRow("byte order mark before the root") << QByteArray("\xEF\xBB\xBF<root a='x'/>");
}

void TestParserAgreement::elementsAsTheParserReadsThem()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(differenceFromParser(bytes), QString());
}

void TestParserAgreement::generatedTextsAsTheParserReadsThem_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void TestParserAgreement::generatedTextsAsTheParserReadsThem()
{
    QFETCH(quint32, seed);
    Generator generate{QRandomGenerator(seed)};
    const QByteArray bytes = generate.document();
    QCOMPARE(differenceFromParser(bytes), QString());
}

namespace {

// A document's texts as a plain parser reads them from its bytes: the goal,
// footer and alternatives, each matrix's name by id, and each row's name and
// notes by matrix id and row number.
struct ParsedTexts
{
    QString goal;
    QString footer;
    QString alternatives;
    std::map<qint64, QString> names;
    std::map<std::pair<qint64, qint64>, std::pair<QString, QString>> rows;
};

ParsedTexts parsedTexts(const QByteArray &bytes)
{
    ParsedTexts texts;
    QXmlStreamReader xml(bytes);
    QList<qint64> matrices;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name().endsWith(QLatin1StringView("matrix")))
            matrices.removeLast();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const auto text = [&](const char *name) { return base64Text(attributes.value(QLatin1StringView(name))); };
        if (xml.name() == QLatin1StringView("global_data")) {
            texts.goal = text("goal");
            texts.footer = text("footer_text");
            texts.alternatives = text("alternatives");
        } else if (xml.name().endsWith(QLatin1StringView("matrix"))) {
            matrices << attributes.value(QLatin1StringView("id")).toLongLong();
            texts.names[matrices.last()] = text("name");
        } else if (xml.name() == QLatin1StringView("matrix_row")) {
            const qint64 row = attributes.value(QLatin1StringView("row_number")).toLongLong();
            texts.rows[{matrices.last(), row}] = {text("item_name"), text("item_notes")};
        }
    }
    return texts;
}

// Where the document's texts differ from those the parser reads.
QString differenceFromTexts(const ZIVDocument &doc, const ParsedTexts &texts)
{
    if (doc.goal != texts.goal)
        return QStringLiteral("the goal differs");
    if (doc.getFooterText() != texts.footer)
        return QStringLiteral("the footer differs");
    if (doc.alternatives.join(QChar(13)) != texts.alternatives)
        return QStringLiteral("the alternatives differ");
    if (qsizetype(texts.names.size()) != doc.getNumberOfMatrices())
        return QStringLiteral("%1 matrices read, %2 parsed").arg(doc.getNumberOfMatrices()).arg(texts.names.size());
    for (const auto &[id, name] : texts.names) {
        if (!doc.hasMatrix(id))
            return QStringLiteral("matrix %1 is not read").arg(id);
        const ZIVMatrixPtr matrix = doc.getMatrix(id);
        if (matrix->getMatrixName() != name)
            return QStringLiteral("the name of matrix %1 differs").arg(id);
    }
    for (const auto &[key, row] : texts.rows) {
        const ZIVMatrixPtr matrix = doc.getMatrix(key.first);
        if (matrix->getName(key.second) != row.first || matrix->getNotes(key.second) != row.second)
            return QStringLiteral("row %1 of matrix %2 differs").arg(key.second).arg(key.first);
    }
    return QString();
}

struct Reading
{
    std::unique_ptr<ZIVDocument> doc;
    int alerts = 0;
    bool answer = false;
};

// Reads into a new document, of the file when there is one, with the
// reading given, or as the program opens the file without one; counts the
// alerts.
Reading readWith(const QString &path, const std::function<bool(ZIVDocument &)> &read = {})
{
    ScriptedDialogs dialogs;
    Reading reading;
    reading.doc = std::make_unique<ZIVDocument>(path);
    reading.answer = read ? read(*reading.doc) : reading.doc->loadSucceeded();
    reading.alerts = int(dialogs.count(ScriptedDialogs::Kind::Error));
    return reading;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Reads the bytes from a file, from the bytes and from their text, which
// must all agree, and saves what opened without an alert: reopened, it must
// read again without an alert and the same. Answers the file's reading, or
// a reading with no document after a failed check.
Reading readEveryWay(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("document.brvd"));
    if (!writeBytes(path, bytes))
        return {};
    Reading opened = readWith(path);
    const Reading fromBytes = readWith(QString(), [&](ZIVDocument &doc) { return doc.parseUtf8(bytes); });
    [&] {
        QCOMPARE(fromBytes.answer, opened.answer);
        QCOMPARE(fromBytes.alerts, opened.alerts);
        QCOMPARE(fromBytes.doc->getXMLBytes(), opened.doc->getXMLBytes());
        if (utf8Text(bytes).toUtf8() == bytes) {
            // The same bytes as a text, when they are UTF-8 throughout.
            const Reading fromText =
                readWith(QString(), [&](ZIVDocument &doc) { return doc.parseData(QString::fromUtf8(bytes)); });
            QCOMPARE(fromText.answer, opened.answer);
            QCOMPARE(fromText.doc->getXMLBytes(), opened.doc->getXMLBytes());
        }
        QCOMPARE(opened.alerts, opened.answer ? 0 : 1);
        if (!opened.answer)
            return;
        const QByteArray saved = opened.doc->getXMLBytes();
        QVERIFY(opened.doc->save());
        const Reading reopened = readWith(path);
        QVERIFY2(reopened.answer, "a document that opened without an alert is refused after saving");
        QCOMPARE(reopened.alerts, 0);
        QCOMPARE(reopened.doc->getXMLBytes(), saved);
        QCOMPARE(reopened.doc->goal, opened.doc->goal);
    }();
    if (QTest::currentTestFailed())
        return {};
    return opened;
}

} // namespace

void TestParserAgreement::documentsAsTheParserReadsThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("alert");
    QTest::addColumn<QString>("goal");
    QTest::addColumn<QString>("mainName");

    const auto document = [](const QByteArray &inside) {
        return R"(<?xml version="1.0" encoding="UTF-8"?><root><doc_settings next_id="9"/>)" + inside + "</root>";
    };
    const auto main = [](const QString &name) {
        return R"(<matrix name=")" + name.toUtf8().toBase64() + R"(" id="0" parent_id="-1" parent_index="-1" locked="false"/>)";
    };
    const auto goal = [](const QString &goal) {
        return R"(<global_data goal=")" + goal.toUtf8().toBase64() + R"(" alternatives="" footer_text=""/>)";
    };

    for (const qsizetype before : {Piece - 3, Piece - 2, Piece - 1, Piece, 3 * Piece - 1}) {
        const QString text = QString(before, QLatin1Char('a')) + QChar(0xFEFF);
        QTest::addRow("goal of %lld letters and U+FEFF", qint64(before))
            << document(goal(text) + main(QStringLiteral("Main"))) << false << text << QStringLiteral("Main");
        QTest::addRow("name of %lld letters and U+FEFF", qint64(before))
            << document(main(text)) << false << QString() << text;
    }
    QTest::newRow("goal that starts with U+FEFF")
        << document(goal(QStringLiteral("\uFEFFgoal")) + main(QStringLiteral("Main"))) << false
        << QStringLiteral("\uFEFFgoal") << QStringLiteral("Main");

    const QString longName(LongValue * 3 / 4, QLatin1Char('n'));
    QTest::newRow("main matrix after <!--><-->")
        << document("<!--><-->" + main(longName)) << false << QString() << longName;
    QTest::newRow("long name inside a comment, then the main matrix")
        << document("<!-->" + main(longName) + "-->" + main(QStringLiteral("Main"))) << false << QString()
        << QStringLiteral("Main");
    QTest::newRow("many = inside a comment")
        << document("<!---><x " + QByteArray(MaxAttributes + 1, '=') + "-->" + main(QStringLiteral("Main"))) << false
        << QString() << QStringLiteral("Main");

    QTest::newRow("character cut before a blank") << QByteArray("<root/>\xC3 ") << true << QString()
                                                  << QStringLiteral("Main");
    QTest::newRow("one byte D8") << QByteArray("\xD8") << true << QString() << QStringLiteral("Main");
    QTest::newRow("byte that is not UTF-8 in a value")
        << document(main(QStringLiteral("Main")).replace("locked=\"false\"", "locked=\"\xFF\"")) << true << QString()
        << QStringLiteral("Main");

    const QByteArray last = QByteArray::number(std::numeric_limits<qint64>::max());
    QTest::newRow("row id at the end of the range")
        << document(R"(<matrix name="TWFpbg==" id="0" parent_id="-1" parent_index="-1" locked="false">)"
                    R"(<matrix_row item_child="0" item_id=")" + last
                    + R"(" item_name="" item_notes="" row_number="0" row_data="-1"/></matrix>)")
        << true << QString() << QStringLiteral("Main");
    QTest::newRow("row id one before the end of the range")
        << document(R"(<matrix name="TWFpbg==" id="0" parent_id="-1" parent_index="-1" locked="false">)"
                    R"(<matrix_row item_child="0" item_id=")" + QByteArray::number(std::numeric_limits<qint64>::max() - 1)
                    + R"(" item_name="" item_notes="" row_number="0" row_data="-1"/></matrix>)")
        << false << QString() << QStringLiteral("Main");
}

// Read from a file, from the bytes or from their text, each document gives
// the same answer and the texts the plain parser reads; what opens without
// an alert reopens after saving without one and the same.
void TestParserAgreement::documentsAsTheParserReadsThem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, alert);
    QFETCH(QString, goal);
    QFETCH(QString, mainName);

    const Reading opened = readEveryWay(bytes);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(opened.answer, !alert);
    QCOMPARE(opened.doc->goal, goal);
    QCOMPARE(opened.doc->getMatrix(0)->getMatrixName(), mainName);
}

void TestParserAgreement::generatedDocumentsReadAndReopen_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 12; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// Documents of texts from every plane, with markup between their elements,
// read as the parser reads them and read back the same after saving.
void TestParserAgreement::generatedDocumentsReadAndReopen()
{
    QFETCH(quint32, seed);
    Generator generate{QRandomGenerator(seed)};

    ZIVDocument source;
    source.goal = generate.valueText();
    source.setFooterText(generate.text(generate.below(50)));
    for (int i = generate.below(4); i > 0; --i)
        source.alternatives << generate.text(1 + generate.below(20)).remove(QChar(13));
    ZIVMatrix &main = *source.getMatrix(0);
    for (int i = 1 + generate.below(3); i > 0; --i) {
        main.addItem(generate.valueText(), source.getNewID(), generate.valueText());
        source.addAlternativeMatrix(main, main.getRowCount() - 1);
    }
    const qint64 id = source.getNewID();
    auto sub = std::make_shared<ZIVMatrix>(&source, id, 0, 0, generate.valueText());
    source.addMatrix(id, sub);
    main.setChild(id, 0);
    sub->addItem(generate.valueText(), source.getNewID(), QString());

    // Markup before, between and after the elements of the root.
    QByteArray bytes = source.getXMLBytes();
    const qsizetype rootEnd = bytes.lastIndexOf("</root>");
    bytes.insert(rootEnd, generate.misc());
    for (qsizetype at = bytes.indexOf("<matrix "); at > 0; at = bytes.indexOf("<matrix ", at + 1)) {
        if (generate.chance(70)) {
            const QByteArray misc = generate.misc();
            bytes.insert(at, misc);
            at += misc.size();
        }
    }
    bytes.insert(bytes.indexOf("<root>"), generate.misc());
    bytes += generate.misc();

    const Reading opened = readEveryWay(bytes);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(opened.answer);
    QCOMPARE(differenceFromTexts(*opened.doc, parsedTexts(bytes)), QString());
    QCOMPARE(opened.doc->getXMLBytes(), source.getXMLBytes());
}

QTEST_GUILESS_MAIN(TestParserAgreement)
#include "tst_parseragreement.moc"
