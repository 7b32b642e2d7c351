#include "errors.h"
#include "undoproxy.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"

#include <QtTest>

// A gadget with two of its three properties tagged and one tagged method,
// which counts its runs and notes the value it found when it ran.
class Sample
{
    Q_GADGET
    Q_CLASSINFO("undo", "x, label")
    Q_PROPERTY(qint64 x MEMBER x)
    Q_PROPERTY(qint64 y MEMBER y)
    Q_PROPERTY(QString label MEMBER label)

public:
    Q_INVOKABLE UNDO void settle()
    {
        ++settled;
        xWhenSettled = x;
    }
    Q_INVOKABLE void untagged() { ++untaggedRuns; }
    bool operator==(const Sample &) const = default;

    qint64 x = 0;
    qint64 y = 0;
    QString label;
    int settled = 0;
    qint64 xWhenSettled = -1;
    int untaggedRuns = 0;
};

class Untagged
{
    Q_GADGET
    Q_PROPERTY(qint64 value MEMBER value)

public:
    qint64 value = 0;
};

// The same first property name as Sample's, of another type.
class Mismatched
{
    Q_GADGET
    Q_CLASSINFO("undo", "x")
    Q_PROPERTY(QString x MEMBER x)

public:
    QString x;
};

class Counter : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("undo", "count")
    Q_PROPERTY(qint64 count MEMBER count)
    Q_PROPERTY(qint64 other MEMBER other)

public:
    qint64 count = 0;
    qint64 other = 0;
};

// Members that hold an object by value and an object by pointer.
class Holder
{
    Q_GADGET
    Q_CLASSINFO("undo", "sample,counter")
    Q_PROPERTY(Sample sample MEMBER sample)
    Q_PROPERTY(Counter *counter MEMBER counter)

public:
    Sample sample;
    Counter *counter = nullptr;
};

// An array member, tagged before a plain one.
class Listing
{
    Q_GADGET
    Q_CLASSINFO("undo", "points,name")
    Q_PROPERTY(QList<qint64> points MEMBER points)
    Q_PROPERTY(QString name MEMBER name)

public:
    QList<qint64> points;
    QString name;
};

class TestUndoProxy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void capturesTaggedMembersInOrder_data();
    void capturesTaggedMembersInOrder();
    void isData_data();
    void isData();
    void restoresItemOntoItself();
    void restoresItemOntoAnotherItem();
    void restoresOnlyTheMatrixMembers();
    void restoreIsRepeatable();
    void restoreRunsTaggedMethodsAfterWriting();
    void untaggedClassGivesEmptyCopy();
    void capturesAnObjectByDynamicClass();
    void nestedGadgetIsRestoredInPlace();
    void nestedObjectIsRestoredThroughItsPointer();
    void arrayMemberCannotBeRestored();
    void wrongTypeRaisesAndKeepsEarlierWrites();
};

static QStringList capturedNames(const UndoProxy &proxy)
{
    QStringList names;
    for (const auto &[position, item] : proxy.propertyDictionary())
        names << QStringLiteral("%1:%2").arg(position).arg(item.name());
    return names;
}

void TestUndoProxy::initTestCase()
{
    ZIVUtilities::initialize();
}

void TestUndoProxy::capturesTaggedMembersInOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("row item") << "item"
                              << QStringList{"0:id", "1:child", "2:name", "3:notes", "4:alternateMatrix"};
    QTest::newRow("matrix") << "matrix"
                            << QStringList{"0:id", "1:parentId", "2:parentIndex", "3:matrixName", "4:locked"};
    QTest::newRow("partly tagged, spaces in the list") << "sample" << QStringList{"0:x", "2:label"};
    QTest::newRow("nothing tagged") << "untagged" << QStringList{};
    QTest::newRow("object: its own properties follow objectName") << "counter" << QStringList{"1:count"};
}

void TestUndoProxy::capturesTaggedMembersInOrder()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, expected);

    ZIVDocument doc;
    Counter counter;
    const std::unique_ptr<UndoProxy> proxy =
        kind == "item"       ? std::make_unique<UndoProxy>(ZIVItem())
        : kind == "matrix"   ? std::make_unique<UndoProxy>(*doc.getMatrix(0))
        : kind == "sample"   ? std::make_unique<UndoProxy>(Sample())
        : kind == "untagged" ? std::make_unique<UndoProxy>(Untagged())
                             : std::make_unique<UndoProxy>(static_cast<const QObject &>(counter));
    QCOMPARE(capturedNames(*proxy), expected);
}

void TestUndoProxy::isData_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("data");

    Counter counter;
    QTest::newRow("integer") << QVariant::fromValue(qint64(7)) << true;
    QTest::newRow("Boolean") << QVariant(true) << true;
    QTest::newRow("text") << QVariant(QStringLiteral("abc")) << true;
    QTest::newRow("bytes") << QVariant(QByteArray("abc")) << true;
    QTest::newRow("real") << QVariant(2.5) << true;
    QTest::newRow("list of texts") << QVariant(QStringList{"a"}) << false;
    QTest::newRow("list of variants") << QVariant(QVariantList{1, 2}) << false;
    QTest::newRow("gadget") << QVariant::fromValue(Sample()) << false;
    QTest::newRow("object pointer") << QVariant::fromValue(static_cast<Counter *>(nullptr)) << false;
}

void TestUndoProxy::isData()
{
    QFETCH(QVariant, value);
    QFETCH(bool, data);
    const UndoProxyItem item(QStringLiteral("member"), value);
    QCOMPARE(item.isData(), data);
    QCOMPARE(item.proxy() != nullptr, value.metaType().flags().testFlag(QMetaType::IsGadget));
}

void TestUndoProxy::restoresItemOntoItself()
{
    ZIVItem item;
    item.id = 11;
    item.child = 4;
    item.name = QStringLiteral("Price");
    item.notes = QStringLiteral("per unit");
    item.alternateMatrix = 0;
    const UndoProxy proxy(item);

    item.id = 12;
    item.child = 0;
    item.name = QStringLiteral("Cost");
    item.notes.clear();
    item.alternateMatrix = -9;
    proxy.undo(item);

    QCOMPARE(item.id, 11);
    QCOMPARE(item.child, 4);
    QCOMPARE(item.name, QStringLiteral("Price"));
    QCOMPARE(item.notes, QStringLiteral("per unit"));
    QCOMPARE(item.alternateMatrix, 0);
}

void TestUndoProxy::restoresItemOntoAnotherItem()
{
    ZIVItem item;
    item.id = 21;
    item.name = QStringLiteral("Quality");
    item.notes = QStringLiteral("n");
    item.alternateMatrix = -5;
    const UndoProxy proxy(item);

    ZIVItem fresh;
    proxy.undo(fresh);
    QCOMPARE(fresh.id, 21);
    QCOMPARE(fresh.child, 0);
    QCOMPARE(fresh.name, QStringLiteral("Quality"));
    QCOMPARE(fresh.notes, QStringLiteral("n"));
    QCOMPARE(fresh.alternateMatrix, -5);
}

void TestUndoProxy::restoresOnlyTheMatrixMembers()
{
    ZIVDocument doc;
    ZIVMatrix matrix(&doc, 7, 0, 2, QStringLiteral("Price"));
    matrix.setLocked(true);
    const UndoProxy proxy(matrix);

    matrix.addItem(QStringLiteral("Parts"), 30, QString());
    matrix.addItem(QStringLiteral("Labour"), 31, QString());
    matrix.setValue(0, 1, 5);
    matrix.computeMatrix();
    matrix.setMatrixName(QStringLiteral("Renamed"));
    matrix.setParentIndex(1);
    matrix.setLocked(false);
    matrix.setParentAverage(0.25);
    proxy.undo(matrix);

    QCOMPARE(matrix.getId(), 7);
    QCOMPARE(matrix.getParentId(), 0);
    QCOMPARE(matrix.getParentIndex(), 2);
    QCOMPARE(matrix.getMatrixName(), QStringLiteral("Price"));
    QVERIFY(matrix.isLocked());
    QCOMPARE(matrix.getRowCount(), 2);
    QCOMPARE(matrix.getValue(0, 1), 5.0);
    QCOMPARE(matrix.getParentAverage(), 0.25);
    QVERIFY(!matrix.isDirty());
}

void TestUndoProxy::restoreIsRepeatable()
{
    Sample sample;
    sample.x = 3;
    sample.label = QStringLiteral("three");
    const UndoProxy proxy(sample);
    for (int round = 1; round <= 3; ++round) {
        sample.x = 100 + round;
        sample.label = QStringLiteral("changed");
        proxy.undo(sample);
        QCOMPARE(sample.x, 3);
        QCOMPARE(sample.label, QStringLiteral("three"));
        QCOMPARE(sample.settled, round);
    }
}

void TestUndoProxy::restoreRunsTaggedMethodsAfterWriting()
{
    Sample sample;
    sample.x = 5;
    sample.y = 6;
    const UndoProxy proxy(sample);
    QCOMPARE(sample.settled, 0);

    sample.x = 50;
    sample.y = 60;
    proxy.undo(sample);
    QCOMPARE(sample.settled, 1);
    QCOMPARE(sample.xWhenSettled, 5);
    QCOMPARE(sample.untaggedRuns, 0);
    QCOMPARE(sample.y, 60);
}

void TestUndoProxy::untaggedClassGivesEmptyCopy()
{
    Untagged value;
    value.value = 4;
    const UndoProxy proxy(value);
    QVERIFY(proxy.propertyDictionary().empty());
    value.value = 9;
    proxy.undo(value);
    QCOMPARE(value.value, 9);
}

void TestUndoProxy::capturesAnObjectByDynamicClass()
{
    Counter counter;
    counter.count = 3;
    counter.other = 4;
    counter.setObjectName(QStringLiteral("before"));
    const QObject &asObject = counter;
    const UndoProxy proxy(asObject);

    counter.count = 30;
    counter.other = 40;
    counter.setObjectName(QStringLiteral("after"));
    proxy.undo(counter);
    QCOMPARE(counter.count, 3);
    QCOMPARE(counter.other, 40);
    QCOMPARE(counter.objectName(), QStringLiteral("after"));
}

void TestUndoProxy::nestedGadgetIsRestoredInPlace()
{
    Counter counter;
    Holder holder;
    holder.counter = &counter;
    holder.sample.x = 1;
    holder.sample.y = 2;
    holder.sample.label = QStringLiteral("one");
    const UndoProxy proxy(holder);
    const UndoProxyItem &captured = proxy.property(0);
    QVERIFY(!captured.isData());
    QVERIFY(captured.proxy());
    QCOMPARE(capturedNames(*captured.proxy()), (QStringList{"0:x", "2:label"}));

    holder.sample.x = 10;
    holder.sample.y = 20;
    holder.sample.label = QStringLiteral("ten");
    proxy.undo(holder);
    QCOMPARE(holder.sample.x, 1);
    QCOMPARE(holder.sample.label, QStringLiteral("one"));
    QCOMPARE(holder.sample.y, 20);
    QCOMPARE(holder.sample.settled, 1);
}

void TestUndoProxy::nestedObjectIsRestoredThroughItsPointer()
{
    Counter first;
    first.count = 5;
    Holder holder;
    holder.counter = &first;
    const UndoProxy proxy(holder);

    first.count = 50;
    proxy.undo(holder);
    QCOMPARE(first.count, 5);

    // The copy goes onto whatever object the member holds at restore time.
    Counter second;
    second.count = 70;
    holder.counter = &second;
    proxy.undo(holder);
    QCOMPARE(second.count, 5);

    holder.counter = nullptr;
    QVERIFY_THROWS_EXCEPTION(NilObjectException, proxy.undo(holder));

    // Captured without an object, there is nothing to restore from.
    const UndoProxy empty(holder);
    holder.counter = &first;
    QVERIFY_THROWS_EXCEPTION(NilObjectException, empty.undo(holder));
}

void TestUndoProxy::arrayMemberCannotBeRestored()
{
    Listing listing;
    listing.points = {1, 2, 3};
    listing.name = QStringLiteral("before");
    const UndoProxy proxy(listing);
    const UndoProxyItem &points = proxy.property(0);
    QVERIFY(!points.isData());
    QVERIFY(!points.proxy());

    listing.points = {9};
    listing.name = QStringLiteral("after");
    QVERIFY_THROWS_EXCEPTION(NilObjectException, proxy.undo(listing));
    QCOMPARE(listing.points, QList<qint64>{9});
    QCOMPARE(listing.name, QStringLiteral("after"));
}

void TestUndoProxy::wrongTypeRaisesAndKeepsEarlierWrites()
{
    ZIVItem item;
    item.id = 8;
    item.child = 3;
    item.name = QStringLiteral("Price");
    const UndoProxy itemProxy(item);

    ZIVDocument doc;
    ZIVMatrix matrix(&doc, 1, 0, 0, QStringLiteral("M"));
    QVERIFY_THROWS_EXCEPTION(TypeMismatchException, itemProxy.undo(matrix));
    QCOMPARE(matrix.getId(), 8);
    QCOMPARE(matrix.getParentId(), 3);
    QCOMPARE(matrix.getParentIndex(), 0);
    QCOMPARE(matrix.getMatrixName(), QStringLiteral("M"));

    Sample sample;
    sample.x = 4;
    const UndoProxy sampleProxy(sample);
    Mismatched other;
    other.x = QStringLiteral("unchanged");
    QVERIFY_THROWS_EXCEPTION(TypeMismatchException, sampleProxy.undo(other));
    QCOMPARE(other.x, QStringLiteral("unchanged"));
}

QTEST_APPLESS_MAIN(TestUndoProxy)
#include "tst_undoproxy.moc"
