#include "app.h"
#include "scripteddialogs.h"
#include "testwindows.h"
#include "zivgridlistbox.h"
#include "zivwindow.h"
#include "../print/printtestsupport.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace TestWindows;

namespace {

// What the screen shows of one thing: its font as asked for and as the font
// system found it, the metrics of a caption in it, and its picture.
struct Look
{
    QString font;
    qreal pointSize = 0;
    int pixelSize = 0;
    qreal lineHeight = 0;
    qreal captionWidth = 0;
    QImage picture;
};

Look lookOf(QWidget *widget, const QString &caption)
{
    const QFont font = widget->font();
    const QFontInfo info(font);
    const QFontMetricsF metrics(font);
    return {font.toString(), info.pointSizeF(),       info.pixelSize(),
            metrics.height(), metrics.horizontalAdvance(caption), widget->grab().toImage()};
}

// A menu as it looks open: the style draws its captions only then.
Look lookOfOpenMenu(QMenu *menu)
{
    menu->popup(QPoint(0, 0));
    if (!QTest::qWaitForWindowExposed(menu))
        return {};
    const Look look = lookOf(menu, menu->actions().constFirst()->text());
    menu->hide();
    return look;
}

// The menu that holds the item.
QMenu *menuHolding(const QAction *item)
{
    for (QObject *holder : item->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(holder))
            return menu;
    return nullptr;
}

} // namespace

// Printing measures its fonts at the printer's resolution; the screen draws
// with the same font system and must look, after a print, as it did before.
class TestPrintScreenFonts : public QObject
{
    Q_OBJECT

public:
    explicit TestPrintScreenFonts(App &app) : m_app(app) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void screenAsBeforePrinting_data();
    void screenAsBeforePrinting();

private:
    using Probe = std::function<Look()>;
    QMap<QString, Look> lookAtTheScreen() const;

    App &m_app;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    QTemporaryDir m_dir;
    QMap<QString, Probe> m_probes;
    QMap<QString, Look> m_before;
    QMap<QString, Look> m_after;
};

QMap<QString, Look> TestPrintScreenFonts::lookAtTheScreen() const
{
    QMap<QString, Look> looks;
    for (auto probe = m_probes.cbegin(); probe != m_probes.cend(); ++probe)
        looks.insert(probe.key(), probe.value()());
    return looks;
}

// Opens a document, looks at the screen, prints the matrix into a PDF file
// through the application's own printer and print job with the page-setup and
// print dialogs confirmed as a user confirms them, and looks again.
void TestPrintScreenFonts::initTestCase()
{
    m_dialogs = std::make_unique<ScriptedDialogs>();
    QVERIFY(m_app.startUp());
    QVERIFY(m_dir.isValid());
    const QString document = m_dir.filePath(QStringLiteral("plan.brvd"));
    QVERIFY(QFile::copy(QStringLiteral(BRV_TEST_DATA_DIR "/smalldocument.brvd"), document));
    m_app.openFolderItem(document);
    QCOMPARE(documentWindows().size(), 1);
    ZIVWindow *window = documentWindows().constFirst();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    ZIVGridListbox *grid = window->ZIVGrid();
    QVERIFY(grid->isVisible());

    m_probes.insert(QStringLiteral("application font"), [] {
        QLabel label(QStringLiteral("Idealized - %"));
        return lookOf(&label, label.text());
    });
    QMenu *fileMenu = menuHolding(window->FilePrint());
    QVERIFY(fileMenu);
    m_probes.insert(QStringLiteral("File menu"), [fileMenu] { return lookOfOpenMenu(fileMenu); });
    m_probes.insert(QStringLiteral("grid's name menu"), [grid] {
        QMenu menu(grid);
        grid->itemContextualMenu(menu, 0);
        return lookOfOpenMenu(&menu);
    });
    m_probes.insert(QStringLiteral("numeric display pop-up"), [window] {
        QComboBox *popup = window->NumericDisplayPopup();
        popup->showPopup();
        QWidget *list = popup->view()->window();
        if (!QTest::qWaitForWindowExposed(list))
            return Look();
        const Look look = lookOf(list, popup->itemText(popup->count() - 1));
        popup->hidePopup();
        return look;
    });
    m_probes.insert(QStringLiteral("grid"), [grid] { return lookOf(grid, grid->cellText(1, 0)); });
    m_before = lookAtTheScreen();

    const QString pdf = m_dir.filePath(QStringLiteral("print.pdf"));
    m_app.setPrinterDialogs([](QPrinter *, QWidget *) { return true; },
                            [pdf](QPrinter *printer, QWidget *) {
                                // As the print dialog leaves it on "Print to File (PDF)".
                                printer->setOutputFormat(QPrinter::PdfFormat);
                                printer->setOutputFileName(pdf);
                                return true;
                            });
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_dialogs->calls().size(), 0);
    QVERIFY(m_app.printer());
    QCOMPARE(m_app.printer()->resolution(), 72);
    QVERIFY(PrintTest::pageCount(pdf) >= 1);
    QVERIFY(PrintTest::pageText(pdf).contains(grid->cellText(1, 0)));
    m_after = lookAtTheScreen();
}

void TestPrintScreenFonts::cleanupTestCase()
{
    m_app.setPrinterDialogs({}, {});
    closeDocumentWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestPrintScreenFonts::screenAsBeforePrinting_data()
{
    QTest::addColumn<QString>("thing");
    for (const QString &thing : m_probes.keys())
        QTest::newRow(qPrintable(thing)) << thing;
}

void TestPrintScreenFonts::screenAsBeforePrinting()
{
    QFETCH(QString, thing);
    const Look before = m_before.value(thing);
    const Look after = m_after.value(thing);
    QVERIFY(!before.picture.isNull());
    QCOMPARE(after.font, before.font);
    QCOMPARE(after.pointSize, before.pointSize);
    QCOMPARE(after.pixelSize, before.pixelSize);
    QCOMPARE(after.lineHeight, before.lineHeight);
    QCOMPARE(after.captionWidth, before.captionWidth);
    QCOMPARE(after.picture, before.picture);
}

int main(int argc, char **argv)
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    App app(argc, argv);
    TestPrintScreenFonts test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printscreenfonts.moc"
