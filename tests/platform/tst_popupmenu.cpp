#include "popupmenu.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QtTest>

namespace {

const QChar Ellipsis(0x2026);
const QString LongName = QStringLiteral("Modern facilities and general upkeep of the grounds and buildings");

// Two pop-up menus of one size and font, one row each.
void setUp(QComboBox &popup, const QString &row, int width)
{
    popup.addItem(row);
    popup.resize(width, popup.sizeHint().height());
}

QImage face(QComboBox &popup)
{
    return popup.grab().toImage();
}

} // namespace

// The closed face of a pop-up menu: a chosen row too long for it is cut
// whole letters at a time and ended with "…".
class TestPopupMenu : public QObject
{
    Q_OBJECT

private slots:
    void shownText_data();
    void shownText();
    void faceDrawsTheShownText_data();
    void faceDrawsTheShownText();
};

void TestPopupMenu::shownText_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("widthInLetters");

    QTest::newRow("short name") << QStringLiteral("Main") << 20;
    QTest::newRow("long name") << LongName << 20;
    QTest::newRow("long name, narrow") << LongName << 6;
    QTest::newRow("one long word") << QString(400, QLatin1Char('m')) << 20;
    QTest::newRow("no row") << QString() << 20;
}

// What the face shows fits the room it has for text, is the whole row when
// that fits and otherwise the row's start and the ellipsis.
void TestPopupMenu::shownText()
{
    QFETCH(QString, row);
    QFETCH(int, widthInLetters);

    PopupMenu popup;
    const QFontMetrics metrics = popup.fontMetrics();
    if (!row.isNull())
        popup.addItem(row);
    // Room for the letters given, whatever the style's frame and arrow take
    // in the font at hand.
    const int letters = widthInLetters * metrics.horizontalAdvance(QLatin1Char('x'));
    popup.resize(letters + 1000, popup.sizeHint().height());
    popup.resize(popup.width() - popup.textRoom() + letters, popup.height());
    const int room = popup.textRoom();
    QVERIFY(room > 0);
    QVERIFY(room < popup.width());

    const QString shown = popup.shownText();
    QVERIFY(metrics.horizontalAdvance(shown) <= room);
    if (metrics.horizontalAdvance(row) <= room) {
        QCOMPARE(shown, row);
        return;
    }
    QVERIFY(shown.endsWith(Ellipsis));
    QVERIFY(row.startsWith(shown.chopped(1)));
    // As much of the row as Qt's own elision keeps: one letter more would
    // not have fitted, as Qt measures a cut (glyph by glyph; a whole string
    // measured may be narrower where the font kerns).
    QCOMPARE(shown, metrics.elidedText(row, Qt::ElideRight, room));
}

void TestPopupMenu::faceDrawsTheShownText_data()
{
    QTest::addColumn<QString>("row");

    QTest::newRow("short name") << QStringLiteral("Main");
    QTest::newRow("long name") << LongName;
}

// The face draws exactly what a plain pop-up menu whose row is the shown text
// draws: a long row is not clipped mid-letter but ends with the ellipsis.
void TestPopupMenu::faceDrawsTheShownText()
{
    QFETCH(QString, row);

    PopupMenu popup;
    const int width = 20 * popup.fontMetrics().horizontalAdvance(QLatin1Char('x'));
    setUp(popup, row, width);
    QComboBox expected;
    setUp(expected, popup.shownText(), width);
    QCOMPARE(face(popup), face(expected));
    QComboBox plain;
    setUp(plain, row, width);
    QCOMPARE(face(popup) == face(plain), popup.shownText() == row);
}

QTEST_MAIN(TestPopupMenu)
#include "tst_popupmenu.moc"
