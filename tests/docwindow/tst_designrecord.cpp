/*
 * Checks DesignRecord's byte layout against worked examples and against every control stored in
 * FormDesign. A record is a run of entries. Each entry is its property name, one blank, then a
 * value whose width comes from the type the caller maps to that name: one byte for Boolean and
 * unit, four for Single and colour, eight for integer and double, and a four-byte little-endian
 * count plus UTF-8 bytes for text. Decoding needs that name-to-type map, so the tests build it
 * with typeOf or take it from FormDesign::propertyTypes for a control's kind. Malformed input must
 * raise TypeMismatchException with a message naming the cause.
 */
#include "designrecord.h"
#include "errors.h"
#include "formdesign.h"

#include <QtTest>

using Entry = DesignRecord::Entry;
using Type = DesignRecord::Type;

// Registers Entry with the meta-type system so that addColumn<Entry> and QFETCH can carry it
// through the data table.
Q_DECLARE_METATYPE(DesignRecord::Entry)

class TestDesignRecord : public QObject
{
    Q_OBJECT

private slots:
    void exampleEntries_data();
    void exampleEntries();
    void titleRowRecordLengths_data();
    void titleRowRecordLengths();
    void titleLabelEntries();
    void everyRecordRoundTrips();
    void everyStringCountMatchesItsBytes();
    void refusedRecords_data();
    void refusedRecords();
    void controlTableInCreationOrder();
    void propertyOfAnotherKindRefused();
};

void TestDesignRecord::exampleEntries_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QByteArray>("bytes");

    // The count 07000000 is seven in little-endian order, matching the seven bytes of "Matrix:"
    // that follow with no terminator.
    QTest::newRow("Text \"Matrix:\"") << Entry{"Text", QStringLiteral("Matrix:")}
                                      << QByteArray("Text ") + QByteArray::fromHex("07000000") + "Matrix:";
    // A Single is the four IEEE bytes of the float, low byte first: 12.0f is 0x41400000, written
    // as 00 00 40 41.
    QTest::newRow("TextSize 12") << Entry{"TextSize", 12.0f}
                                 << QByteArray("TextSize ") + QByteArray::fromHex("00004041");
    // 300000 is 0x493E0, so the eight little-endian bytes begin e0 93 04 and the rest are zero.
    QTest::newRow("Period 300000") << Entry{"Period", qint64(300000)}
                                   << QByteArray("Period ") + QByteArray::fromHex("e093040000000000");
    QTest::newRow("Mode 0") << Entry{"Mode", qint64(0)} << QByteArray("Mode ") + QByteArray(8, '\0');
    QTest::newRow("Boolean true") << Entry{"Visible", true} << QByteArray("Visible \x01", 9);
    // A colour takes four bytes, here 0xFFFFFF low byte first with a zero top byte.
    QTest::newRow("white") << Entry{"BackColor", DesignRecord::Color{0xFFFFFF}}
                           << QByteArray("BackColor ") + QByteArray::fromHex("ffffff00");
    // The explicit length 10 is needed because the unit value is a zero byte, which would
    // otherwise end the literal.
    QTest::newRow("text unit") << Entry{"TextUnit", DesignRecord::Unit{0}} << QByteArray("TextUnit \0", 10);
    // Negative integers are two's complement: -131 is 0xFF…FF7D, so the first stored byte is 7d.
    QTest::newRow("negative integer") << Entry{"Top", qint64(-131)}
                                      << QByteArray("Top ") + QByteArray::fromHex("7dffffffffffffff");
    // The count is in bytes, not characters: é takes two UTF-8 bytes, so the four-letter text has
    // count 5.
    QTest::newRow("UTF-8 text") << Entry{"Text", QStringLiteral("Zi\u00e9l")}
                                << QByteArray("Text ") + QByteArray::fromHex("05000000") + "Zi\xc3\xa9l";
}

void TestDesignRecord::exampleEntries()
{
    QFETCH(Entry, entry);
    QFETCH(QByteArray, bytes);

    // Encodes a one-entry record, then decodes the expected bytes with a map holding only that
    // entry's name and type, so both directions are checked against the same bytes.
    const DesignRecord record({entry});
    QCOMPARE(record.encode(), bytes);
    const DesignRecord back =
        DesignRecord::decode(bytes, {{entry.name, DesignRecord::typeOf(entry.value)}});
    QCOMPARE(back.entries().size(), std::size_t(1));
    QVERIFY(back.entries().front() == entry);
}

void TestDesignRecord::titleRowRecordLengths_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("length");

    // Expected byte lengths of each control's stored record; for SnapshotTimer, "Period " and
    // eight bytes plus "Mode " and eight bytes give 7 + 8 + 5 + 8 = 28.
    QTest::newRow("TitleLabel") << QStringLiteral("TitleLabel") << 421;
    QTest::newRow("TitleField") << QStringLiteral("TitleField") << 418;
    QTest::newRow("LockedCheckbox") << QStringLiteral("LockedCheckbox") << 393;
    QTest::newRow("NumericDisplayPopup") << QStringLiteral("NumericDisplayPopup") << 435;
    QTest::newRow("PathPopupMenu") << QStringLiteral("PathPopupMenu") << 388;
    QTest::newRow("SnapshotTimer") << QStringLiteral("SnapshotTimer") << 28;
}

void TestDesignRecord::titleRowRecordLengths()
{
    QFETCH(QString, control);
    QFETCH(int, length);

    for (const FormDesign::Control &design : FormDesign::controls()) {
        if (QLatin1String(design.name) == control) {
            // Returning on the first name match means a row whose control is absent falls through
            // to QFAIL.
            QCOMPARE(FormDesign::storedBytes(design).size(), length);
            return;
        }
    }
    QFAIL("no such control");
}

void TestDesignRecord::titleLabelEntries()
{
    // The control table must begin with TitleLabel, whose record opens with InitialParent and
    // closes with its own Name.
    const FormDesign::Control &design = FormDesign::controls().front();
    QCOMPARE(QLatin1String(design.name), QLatin1String("TitleLabel"));
    const DesignRecord record = FormDesign::storedRecord(design);
    QCOMPARE(record.entries().size(), std::size_t(32));
    QCOMPARE(record.entries().front().name, QByteArray("InitialParent"));
    QCOMPARE(record.entries().back().name, QByteArray("Name"));
    QCOMPARE(std::get<QString>(record.entries().back().value), QStringLiteral("TitleLabel"));

    // Index 27 is SnapshotTimer in the creation order checked by controlTableInCreationOrder, and
    // its record holds only Period and Mode.
    const FormDesign::Control &timer = FormDesign::controls().at(27);
    QCOMPARE(QLatin1String(timer.name), QLatin1String("SnapshotTimer"));
    QCOMPARE(FormDesign::storedBytes(timer),
             QByteArray("Period ") + QByteArray::fromHex("e093040000000000") + "Mode " + QByteArray(8, '\0'));
}

void TestDesignRecord::everyRecordRoundTrips()
{
    for (const FormDesign::Control &design : FormDesign::controls()) {
        // The stored bytes must decode to exactly the entries of the in-code design and re-encode
        // to the same bytes, so neither side can drift from the other.
        const DesignRecord decoded = FormDesign::storedRecord(design);
        QVERIFY2(decoded.entries() == design.design.entries(), design.name);
        QCOMPARE(decoded.encode(), FormDesign::storedBytes(design));
    }
    // The window has no kind here, so its type map is built from its own entries; insert replaces,
    // so a repeated name keeps the last type seen.
    const DesignRecord &window = FormDesign::windowDesign();
    DesignRecord::PropertyTypes types;
    for (const Entry &entry : window.entries())
        types.insert(entry.name, DesignRecord::typeOf(entry.value));
    QVERIFY(DesignRecord::decode(window.encode(), types).entries() == window.entries());
}

void TestDesignRecord::everyStringCountMatchesItsBytes()
{
    // Walk the stored bytes by hand: each text's count is followed by exactly
    // that many bytes and the next entry's name starts right after them.
    for (const FormDesign::Control &design : FormDesign::controls()) {
        const QByteArray bytes = FormDesign::storedBytes(design);
        const DesignRecord::PropertyTypes &types = FormDesign::propertyTypes(design.kind);
        // at is the read position; each pass consumes one name, its blank and the value width that
        // the kind's type map gives.
        qsizetype at = 0;
        while (at < bytes.size()) {
            const qsizetype blank = bytes.indexOf(' ', at);
            // indexOf returns -1 when no blank remains and at itself for an empty name, so both
            // cases fail here.
            QVERIFY(blank > at);
            const QByteArray name = bytes.mid(at, blank - at);
            at = blank + 1;
            switch (types.value(name)) {
            case Type::Boolean:
            case Type::TextUnit:
                at += 1;
                break;
            case Type::Single:
            case Type::Color:
                at += 4;
                break;
            case Type::Integer:
            case Type::Double:
                at += 8;
                break;
            case Type::String: {
                // The bound check after the jump makes a count that runs past the end fail with
                // the entry's name as the message.
                const quint32 count = qFromLittleEndian<quint32>(bytes.constData() + at);
                at += 4 + count;
                QVERIFY2(at <= bytes.size(), name.constData());
                break;
            }
            }
        }
        // Landing exactly on the end proves the widths add up to the stored length with no stray
        // bytes.
        QCOMPARE(at, bytes.size());
    }
}

void TestDesignRecord::refusedRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // Each row below takes this 16-byte text entry or a sibling and breaks it at one point.
    const QByteArray text = QByteArray("Text ") + QByteArray::fromHex("07000000") + "Matrix:";
    // Dropping the last byte leaves six of the seven text bytes.
    QTest::newRow("text cut short") << text.left(text.size() - 1) << QStringLiteral("cut short");
    // Seven bytes keep "Text " and only two of the four count bytes.
    QTest::newRow("count cut short") << text.left(7) << QStringLiteral("cut short");
    // An integer needs eight bytes after the blank, so seven must be refused.
    QTest::newRow("integer cut short") << QByteArray("Left ") + QByteArray(7, '\0') << QStringLiteral("cut short");
    QTest::newRow("unknown property") << QByteArray("Colour ") + QByteArray(4, '\0')
                                      << QStringLiteral("unknown property \"Colour\"");
    QTest::newRow("name without blank") << QByteArray("Text") << QStringLiteral("no property name");
    // Only 00 and 01 are Booleans, so 02 must be refused rather than read as true.
    QTest::newRow("Boolean out of range") << QByteArray("Visible \x02", 9) << QStringLiteral("not a Boolean");
    // A count of 0xffffffff with only two bytes left must still be reported as cut short.
    QTest::newRow("huge count") << QByteArray("Text ") + QByteArray::fromHex("ffffffff") + "ab"
                                << QStringLiteral("cut short");
}

void TestDesignRecord::refusedRecords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    // Colour is absent from this map, which is why that row yields an unknown property.
    const DesignRecord::PropertyTypes types{
        {"Text", Type::String}, {"Left", Type::Integer}, {"Visible", Type::Boolean}};
    try {
        DesignRecord::decode(bytes, types);
        // Reached only if decode returns, so an accepted record fails the row.
        QFAIL("the record was accepted");
    } catch (const TypeMismatchException &error) {
        // The expected phrase is matched as a substring, so it need not be the whole message.
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
}

void TestDesignRecord::controlTableInCreationOrder()
{
    const char *const expected[] = {
        "TitleLabel", "ItemTabPanel", "MatricesGrid", "hNavigationScrollbar", "vNavigationScrollbar",
        "NotesField", "GoalField", "AlternativesLinkGrid", "VAlternativesLinkGridScrollbar",
        "HAlternativesLinkGridScrollbar", "DeleteAlternativeButton", "AddAlternativeButton",
        "AlternativesListbox", "GoalLabel", "AlternativesLabel", "MatricesLinkLabel", "AlternativesLinkLabel",
        "NavigationSplitter", "TitleField", "DisplayField", "DisplayLabel", "DeleteButton", "AddButton",
        "ZIVGrid", "AlternativesTableListbox", "LockedCheckbox", "NumericDisplayPopup", "SnapshotTimer",
        "PathPopupMenu"};
    const auto &controls = FormDesign::controls();
    // The table must hold exactly these 29 names, in this order.
    QCOMPARE(controls.size(), std::size(expected));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // find returns null for a record with no Name entry, such as SnapshotTimer's, so only
        // records that have one are checked.
        QCOMPARE(QLatin1String(controls[i].name), QLatin1String(expected[i]));
        // Every visual record names its own control.
        if (const DesignRecord::Value *name = controls[i].design.find("Name"))
            QCOMPARE(std::get<QString>(*name), QString::fromLatin1(expected[i]));
    }
}

void TestDesignRecord::propertyOfAnotherKindRefused()
{
    // Each kind reads only the properties it declares, with their widths.
    const QByteArray bytes = DesignRecord({{"TabDefinition", QStringLiteral("Goal")}}).encode();
    // TabDefinition is not in the Label kind's map, so the same bytes that the tab panel accepts
    // are refused here.
    QVERIFY_THROWS_EXCEPTION(TypeMismatchException,
                             DesignRecord::decode(bytes, FormDesign::propertyTypes(FormDesign::Kind::Label)));
    QCOMPARE(DesignRecord::decode(bytes, FormDesign::propertyTypes(FormDesign::Kind::TabPanel)).entries().size(),
             std::size_t(1));
    // "Value" is a Boolean of the check box but an integer of the tab panel.
    QCOMPARE(FormDesign::propertyTypes(FormDesign::Kind::EnhancedCheckbox).value("Value"), Type::Boolean);
    QCOMPARE(FormDesign::propertyTypes(FormDesign::Kind::TabPanel).value("Value"), Type::Integer);
}

// QTEST_MAIN supplies main and runs each test slot, once per row for slots that have a _data
// partner.
QTEST_MAIN(TestDesignRecord)
#include "tst_designrecord.moc"
