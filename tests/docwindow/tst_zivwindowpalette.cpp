#include "iconbevelbutton.h"
#include "snapshotmanager.h"
#include "snapshotwindow.h"
#include "systemcolors.h"
#include "tabpanel.h"
#include "tst_editingfixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

#include <functional>

using namespace EditingFixture;

namespace {

// Text reads at this contrast, a picture at the lower one (WCAG 2: 1.4.3
// and 1.4.11).
constexpr double textContrast = 4.5;
constexpr double pictureContrast = 3.0;

// What a dark desktop theme gives the program.
QPalette darkPalette()
{
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x2a, 0x2a, 0x2a);
    const QColor grey(0x80, 0x80, 0x80);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, grey);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    palette.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    palette.setColor(QPalette::Mid, QColor(0x28, 0x28, 0x28));
    palette.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Link, QColor(0x2a, 0x82, 0xda));
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, grey);
    return palette;
}

// One text of a part, with the means to take it away and put it back.
struct Text
{
    QString name;
    std::function<void()> hide;
    std::function<void()> restore;
};

// Every text of the list's cells and heading.
QList<Text> textsOf(ListBox *list)
{
    QList<Text> texts;
    for (int row = 0; row < list->rowCount(); ++row) {
        for (int column = 0; column < list->columnCount(); ++column) {
            const QString text = list->cellText(row, column);
            if (text.isEmpty())
                continue;
            texts << Text{QStringLiteral("cell (%1, %2) \"%3\"").arg(row).arg(column).arg(text),
                          [list, row, column] { list->setCellText(row, column, QString()); },
                          [list, row, column, text] { list->setCellText(row, column, text); }};
        }
    }
    if (list->horizontalHeader()->isVisible()) {
        for (int column = 0; column < list->columnCount(); ++column) {
            QTableWidgetItem *heading = list->horizontalHeaderItem(column);
            if (!heading || heading->text().isEmpty())
                continue;
            const QString text = heading->text();
            texts << Text{QStringLiteral("heading \"%1\"").arg(text), [heading] { heading->setText(QString()); },
                          [heading, text] { heading->setText(text); }};
        }
    }
    return texts;
}

struct Contrast
{
    double ratio = 1.0;
    QColor ink;
    QColor ground;
};

// How the ink of a text or picture stands out from what lies behind it.
struct Reading
{
    // The least contrasting of its pixels.
    Contrast least;
    // The most contrasting: the ink where it covers the ground whole.
    Contrast most;
};

// The pixels of the part drawn with the text that differ from the part drawn
// without it, each against the pixel it covers. A text that leaves no pixel
// changed does not show at all: ratio 1.
Reading readingOf(QWidget *part, const Text &text)
{
    const QImage with = part->grab().toImage().convertToFormat(QImage::Format_RGB32);
    text.hide();
    const QImage without = part->grab().toImage().convertToFormat(QImage::Format_RGB32);
    text.restore();
    Reading reading;
    bool found = false;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QColor ink = with.pixelColor(x, y);
            const QColor ground = without.pixelColor(x, y);
            if (ink == ground)
                continue;
            const Contrast contrast{SystemColors::contrastRatio(ink, ground), ink, ground};
            if (!found || contrast.ratio < reading.least.ratio)
                reading.least = contrast;
            if (!found || contrast.ratio > reading.most.ratio)
                reading.most = contrast;
            found = true;
        }
    }
    return reading;
}

QByteArray describe(const QString &what, const Contrast &contrast)
{
    return QStringLiteral("%1: %2 on %3, %4:1")
        .arg(what, contrast.ink.name(), contrast.ground.name())
        .arg(contrast.ratio, 0, 'f', 2)
        .toUtf8();
}

void drawWithoutAntialiasing(QWidget *part)
{
    QFont font = part->font();
    font.setStyleStrategy(QFont::NoAntialias);
    part->setFont(font);
}

// Checks every pixel of every text of the list. Drawn without antialiasing,
// whatever the font, a text has no pixels mixed from ink and ground.
void checkTexts(ListBox *list)
{
    drawWithoutAntialiasing(list);
    const QList<Text> texts = textsOf(list);
    QVERIFY(!texts.isEmpty());
    for (const Text &text : texts) {
        const Contrast least = readingOf(list, text).least;
        if (least.ink == QColor(0xD3, 0x2D, 0x43) && least.ground == QColor(0xB4, 0xD5, 0xFF))
            QEXPECT_FAIL("", "the grid's own red of a reciprocal judgement on its own blue of the selected row "
                             "reads at 3.3:1 under any palette",
                         Continue);
        QVERIFY2(least.ratio >= textContrast, describe(text.name, least).constData());
    }
}

// Snapshots of the plan, newest first.
QList<Snapshot> snapshots(const Plan &plan, int count)
{
    SnapshotManager manager;
    for (int i = 0; i < count; ++i) {
        plan.doc->goal = QStringLiteral("Goal %1").arg(i);
        manager.addSnapshot(plan.doc->getXMLData());
    }
    return manager.getSnapshots();
}

} // namespace

// The document window and the snapshot sheet under a light and a dark
// palette: every text, in the colours the program fixes and in the palette's,
// reads on what lies behind it, and the buttons' pictures show on their face.
class TestZIVWindowPalette : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void textsRead_data();
    void textsRead();
    void picturesShow_data();
    void picturesShow();

private:
    void addPaletteRows(const QStringList &parts);

    QPalette m_original;
};

void TestZIVWindowPalette::initTestCase()
{
    ZIVUtilities::initialize();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    m_original = QApplication::palette();
}

void TestZIVWindowPalette::cleanup()
{
    QApplication::setPalette(m_original);
}

void TestZIVWindowPalette::addPaletteRows(const QStringList &parts)
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QString>("part");

    const QPalette light = QApplication::style()->standardPalette();
    for (const QString &part : parts) {
        QTest::addRow("%s, light", qPrintable(part)) << light << part;
        QTest::addRow("%s, dark", qPrintable(part)) << darkPalette() << part;
    }
}

void TestZIVWindowPalette::textsRead_data()
{
    addPaletteRows({"grid", "grid of a submatrix", "global priorities", "alternatives", "snapshots"});
}

// Labels on the grid's grey, names and judgements on its row colours, the
// striped rows of the global priorities and of the snapshots, the selected
// rows and the rows on the palette's own background.
void TestZIVWindowPalette::textsRead()
{
    QFETCH(QPalette, palette);
    QFETCH(QString, part);

    QApplication::setPalette(palette);
    Plan plan;
    const QList<Snapshot> taken = snapshots(plan, 4);
    std::unique_ptr<ZIVWindow> window = openWindow(plan.doc);
    // Wide enough for every column of the grid.
    window->resize(1400, 900);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    if (part.startsWith(QLatin1String("grid"))) {
        if (part.endsWith(QLatin1String("submatrix")))
            window->moveToMatrix(plan.sa->getId());
        ZIVGridListbox *grid = window->ZIVGrid();
        grid->selectRow(2);
        checkTexts(grid);
    } else if (part == QLatin1String("global priorities")) {
        window->showHideGlobalPriorities(false);
        ListBox *table = window->AlternativesTableListbox();
        QVERIFY(table->isVisible());
        QCOMPARE(table->rowCount(), 3);
        checkTexts(table);
    } else if (part == QLatin1String("alternatives")) {
        window->ItemTabPanel()->setValue(0);
        UnifiedListbox *list = window->AlternativesListbox();
        QVERIFY(list->isVisible());
        list->setListIndex(1);
        checkTexts(list);
    } else {
        SnapshotWindow sheet(window->windowTitle(), taken, window.get());
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        UnifiedListbox *list = sheet.SnapshotListbox();
        QCOMPARE(list->rowCount(), 4);
        list->setListIndex(3);
        checkTexts(list);
    }
    window->setDirtyState(false);
}

void TestZIVWindowPalette::picturesShow_data()
{
    addPaletteRows({"AddButton", "DeleteButton", "AddAlternativeButton", "DeleteAlternativeButton"});
}

// The "+" and "-" pictures of the enabled add and delete buttons against the
// buttons' face. A disabled button's picture is greyed on purpose.
void TestZIVWindowPalette::picturesShow()
{
    QFETCH(QPalette, palette);
    QFETCH(QString, part);

    QApplication::setPalette(palette);
    Plan plan;
    std::unique_ptr<ZIVWindow> window = openWindow(plan.doc);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *button = qobject_cast<IconBevelButton *>(window->controlByName(part));
    QVERIFY(button);
    button->updateEnabledState(true);
    const QIcon picture = button->icon();
    QVERIFY(!picture.isNull());

    // The picture's edges may blend into the face; its ink is where it
    // covers the face whole.
    const Contrast ink =
        readingOf(button, Text{part, [button] { button->setIcon(QIcon()); }, [button, picture] { button->setIcon(picture); }})
            .most;
    QVERIFY2(ink.ratio >= pictureContrast, describe(part, ink).constData());
    window->setDirtyState(false);
}

QTEST_MAIN(TestZIVWindowPalette)
#include "tst_zivwindowpalette.moc"
