#include "childprocess.h"
#include "shownlabels.h"
#include "textfield.h"
#include "watchdog.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <QtTest>

#include <chrono>
#include <optional>
#include <sys/stat.h>

namespace {

// Makes this executable run as a process that pastes and rests the mouse, not
// as the test: the arguments that follow are the folder holding what to
// paste, its kind (html or markdown) and the field's (styled or plain).
constexpr char ChildSwitch[] = "--hover";
// A generous bound: it only tells a tooltip that shows from one that hangs.
constexpr int EndMs = 30000;

// The mark that ends a cut tooltip.
const QChar Ellipsis(0x2026);

// The word the tooltip rests on in every row's text.
const QString Hovered = QStringLiteral("hoverme");

// The middle of the word in the field's viewport, where the mouse rests on it.
std::optional<QPoint> middleOf(const QTextEdit &field, const QString &word)
{
    const QTextCursor found = field.document()->find(word);
    if (found.isNull())
        return std::nullopt;
    QTextCursor start = found;
    start.setPosition(found.selectionStart());
    QTextCursor end = found;
    end.setPosition(found.selectionEnd());
    const QRect first = field.cursorRect(start);
    const QRect last = field.cursorRect(end);
    return QPoint((first.left() + last.left()) / 2, first.center().y());
}

// The most characters in a row with no white space among them.
qsizetype longestRun(const QString &text)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// Rests the mouse on the word: the help event Qt sends the widget under the
// mouse, which goes on to the field when its viewport takes none. False when
// the field does not hold the word.
bool hover(QTextEdit &field, const QString &word)
{
    const std::optional<QPoint> at = middleOf(field, word);
    if (!at)
        return false;
    QHelpEvent event(QEvent::ToolTip, *at, field.viewport()->mapToGlobal(*at));
    QApplication::sendEvent(field.viewport(), &event);
    return true;
}

// The child: pastes the folder's data by key into a field on show, rests the
// mouse on the word and writes what the tooltip shows to the folder: whether
// it is on show, whether it shows a picture, then its text.
int runChild(const QStringList &arguments)
{
    if (arguments.size() < 5)
        return 2;
    const QDir folder(arguments.at(2));
    QFile pasted(folder.filePath(ChildProcess::PastedFile));
    if (!pasted.open(QIODevice::ReadOnly))
        return 2;
    auto *data = new QMimeData;
    if (arguments.at(3) == QLatin1String("markdown"))
        data->setData(QStringLiteral("text/markdown"), pasted.readAll());
    else
        data->setHtml(QString::fromUtf8(pasted.readAll()));

    TextField field;
    field.setAcceptRichText(arguments.at(4) != QLatin1String("plain"));
    field.resize(400, 200);
    field.show();
    if (!QTest::qWaitForWindowExposed(&field))
        return 2;
    field.activateWindow();
    field.setFocus();
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    if (!hover(field, Hovered))
        return 3;
    // Qt may fade a tooltip in.
    QDeadlineTimer shownIn(5000);
    while (!ShownLabels::shownTip() && !shownIn.hasExpired())
        QTest::qWait(20);
    const QLabel *tip = ShownLabels::shownTip();

    QFile shown(folder.filePath(ChildProcess::ShownFile));
    if (!tip || !shown.open(QIODevice::WriteOnly))
        return 2;
    shown.write(ShownLabels::showsPicture(*tip) ? "picture\n" : "no picture\n");
    shown.write(ShownLabels::shownText(*tip).toUtf8());
    return shown.flush() ? 0 : 2;
}

} // namespace

// The tooltips that text in a field carries (the titles of pasted HTML):
// they show as the text they are, never read as markup, and so read no file
// that such markup names; otherwise they show where and when Qt shows them.
class TestFieldTooltips : public QObject
{
    Q_OBJECT

private slots:
    void tooltipsReadNoFile_data();
    void tooltipsReadNoFile();
    void tooltipsShowAsQtShowsThem_data();
    void tooltipsShowAsQtShowsThem();
    void longTooltipsShowTheirStart_data();
    void longTooltipsShowTheirStart();
};

void TestFieldTooltips::tooltipsReadNoFile_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("markdown");
    QTest::addColumn<QString>("field");

    // In the folder: "pipe", a named pipe no one writes to; "picture.png", a
    // picture. Titles name the folder as %1; the markup holds the title,
    // escaped, as %2.
    const QString span = QStringLiteral("<p>alpha <span title=\"%2\">hoverme</span> omega</p>");
    const QString link = QStringLiteral("<p>alpha <a href=\"https://example.org/\" title=\"%2\">hoverme</a> omega</p>");
    const QString cell =
        QStringLiteral("<table><tr><td>alpha</td><td><span title=\"%2\">hoverme</span></td></tr></table><p>omega</p>");
    const QString markdown = QStringLiteral("alpha <span title=\"%2\">hoverme</span> omega\n");
    const QString device = QStringLiteral("<img src=\"/dev/zero\">");
    const QString pipe = QStringLiteral("<img src=\"%1/pipe\">");
    const QString picture = QStringLiteral("<img src=\"%1/picture.png\">");
    const QString styled = QStringLiteral("styled");
    const QString plain = QStringLiteral("plain");

    QTest::newRow("device in a span") << span << device << false << styled;
    QTest::newRow("named pipe in a span") << span << pipe << false << styled;
    QTest::newRow("picture in a span") << span << picture << false << styled;
    QTest::newRow("device in a link") << link << device << false << styled;
    QTest::newRow("picture in a link") << link << picture << false << styled;
    QTest::newRow("device in a table cell") << cell << device << false << styled;
    QTest::newRow("named pipe in a table cell") << cell << pipe << false << styled;
    QTest::newRow("style sheet importing a named pipe")
        << span << QStringLiteral("<style>@import url(%1/pipe);</style>words") << false << styled;
    QTest::newRow("device in markdown, plain field") << markdown << device << true << plain;
    QTest::newRow("named pipe in markdown, plain field") << markdown << pipe << true << plain;
    QTest::newRow("picture in markdown, plain field") << markdown << picture << true << plain;
    QTest::newRow("markup naming nothing")
        << span << QStringLiteral("<b>bold</b> &amp; <i>more</i>") << false << styled;
    QTest::newRow("words") << span << QStringLiteral("a title  of words") << false << styled;
}

// Resting the mouse on a word whose title names a device, a pipe or a
// picture ends at once, reading none of them, and shows the title as typed.
void TestFieldTooltips::tooltipsReadNoFile()
{
    QFETCH(QString, markup);
    QFETCH(QString, title);
    QFETCH(bool, markdown);
    QFETCH(QString, field);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    QImage picture(37, 23, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(folder.filePath(QStringLiteral("picture.png"))));
    title.replace(QStringLiteral("%1"), folder.path());
    const QByteArray pasted = markup.replace(QStringLiteral("%2"), title.toHtmlEscaped()).toUtf8();
    QCOMPARE(ChildProcess::runPastingChild(folder.path(), ChildSwitch, pasted, markdown, field, EndMs),
             ChildProcess::exitedWith(0));

    QFile shown(folder.filePath(ChildProcess::ShownFile));
    QVERIFY(shown.open(QIODevice::ReadOnly));
    QCOMPARE(shown.readLine(), QByteArray("no picture\n"));
    // The text itself, where zero-width spaces let a long run break.
    QCOMPARE(QString::fromUtf8(shown.readAll()).remove(QChar(0x200B)), title);
}

void TestFieldTooltips::tooltipsShowAsQtShowsThem_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("tip");

    QTest::newRow("a word with a title") << QStringLiteral("hoverme") << QStringLiteral("a title");
    QTest::newRow("a link with a title") << QStringLiteral("linked") << QStringLiteral("where it leads");
    QTest::newRow("a word without") << QStringLiteral("alpha") << QString();
}

// Titles that do not look like markup show in the field as in Qt's own text
// edit: the same text, at the same place, none where the word has none; and
// the tooltip goes when the mouse leaves.
void TestFieldTooltips::tooltipsShowAsQtShowsThem()
{
    QFETCH(QString, word);
    QFETCH(QString, tip);

    const QString html = QStringLiteral("<p>alpha <span title=\"a title\">hoverme</span> omega "
                                        "<a href=\"https://example.org/\" title=\"where it leads\">linked</a></p>");
    QTextEdit reference;
    TextField field;
    // Where the reference placed its tooltip, from where the mouse rested.
    std::optional<QPoint> offset;
    for (QTextEdit *edit : {&reference, static_cast<QTextEdit *>(&field)}) {
        const QString kind = QString::fromLatin1(edit->metaObject()->className());
        QToolTip::hideText();
        QTRY_VERIFY2(!QToolTip::isVisible(), qPrintable(kind));
        edit->setHtml(html);
        edit->resize(400, 200);
        edit->show();
        QVERIFY(QTest::qWaitForWindowExposed(edit));

        const std::optional<QPoint> at = middleOf(*edit, word);
        QVERIFY(at);
        const QPoint global = edit->viewport()->mapToGlobal(*at);
        QHelpEvent event(QEvent::ToolTip, *at, global);
        QApplication::sendEvent(edit->viewport(), &event);
        if (tip.isEmpty()) {
            QVERIFY2(!ShownLabels::shownTip(), qPrintable(kind));
            continue;
        }
        QTRY_VERIFY2(ShownLabels::shownTip(), qPrintable(kind));
        QCOMPARE(QToolTip::text(), tip);
        QCOMPARE(ShownLabels::shownText(*ShownLabels::shownTip()), tip);
        if (!offset)
            offset = ShownLabels::shownTip()->pos() - global;
        QCOMPARE(ShownLabels::shownTip()->pos() - global, *offset);

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(edit->viewport(), &leave);
        QTRY_VERIFY2(!QToolTip::isVisible(), qPrintable(kind));
        edit->hide();
    }
}

void TestFieldTooltips::longTooltipsShowTheirStart_data()
{
    QTest::addColumn<QString>("tip");
    // What the tooltip's label shows: a tooltip that looks like markup as the
    // text of the document it lays out, where line and paragraph separators
    // read as line feeds.
    QTest::addColumn<QString>("shown");

    const qsizetype lines = TextField::ToolTipLines;
    const qsizetype length = TextField::ToolTipLength;
    const QChar lineSeparator(QChar::LineSeparator);
    const QString markup = QStringLiteral("<b>x</b>");
    const QString line = QStringLiteral("line");
    const QString pair = QStringLiteral("\U0001F600");

    QTest::newRow("markup, 600,000 line separators")
        << markup + QString(600000, lineSeparator) << markup + QString(lines - 1, QLatin1Char('\n')) + Ellipsis;
    QTest::newRow("text, 600,000 line separators")
        << QStringLiteral("x") + QString(600000, lineSeparator)
        << QStringLiteral("x") + QString(lines - 1, lineSeparator) + Ellipsis;
    QTest::newRow("markup, 600,000 paragraph separators")
        << markup + QString(600000, QChar::ParagraphSeparator)
        << markup + QString(lines - 1, QLatin1Char('\n')) + Ellipsis;
    QTest::newRow("text, a million characters on one line")
        << QString(1000000, QLatin1Char('m')) << QString(length, QLatin1Char('m')) + Ellipsis;
    QTest::newRow("markup, a million characters on one line")
        << markup + QString(1000000, QLatin1Char('m'))
        << markup + QString(length - markup.size(), QLatin1Char('m')) + Ellipsis;
    QTest::newRow("text, 200,000 short lines")
        << (line + QLatin1Char('\n')).repeated(200000) << (line + QLatin1Char('\n')).repeated(lines - 1) + line + Ellipsis;
    QTest::newRow("text, lines ended by return and line feed")
        << (line + QStringLiteral("\r\n")).repeated(200000)
        << (line + QStringLiteral("\r\n")).repeated(lines - 1) + line + Ellipsis;
    QTest::newRow("markup, 200,000 short lines")
        << (markup + QLatin1Char('\n')).repeated(200000)
        << (markup + QLatin1Char('\n')).repeated(lines - 1) + markup + Ellipsis;
    QTest::newRow("text, character pairs across the cut")
        << QStringLiteral("a") + pair.repeated(length) << QStringLiteral("a") + pair.repeated((length - 1) / 2) + Ellipsis;

    const QString shortText = QStringLiteral("a title  of words\nand a second line");
    QTest::newRow("text, short") << shortText << shortText;
    QTest::newRow("markup, short") << QStringLiteral("<b>bold</b>  and\u2028<i>more</i>")
                                   << QStringLiteral("<b>bold</b>  and\n<i>more</i>");
    const QString allLines = (line + QLatin1Char('\n')).repeated(lines - 1) + line;
    QTest::newRow("text, as many lines as show") << allLines << allLines;
    QTest::newRow("markup, as many lines as show")
        << markup + QString(lines - 1, lineSeparator) << markup + QString(lines - 1, QLatin1Char('\n'));
    QTest::newRow("text, as long as shows") << QString(length, QLatin1Char('m')) << QString(length, QLatin1Char('m'));
    const QString cell = QStringLiteral("<table><tr><td>x</td></tr>");
    QTest::newRow("markup, a long line without a space")
        << cell.repeated(30000) << cell.repeated(length).left(length) + Ellipsis;
    const QString word = QStringLiteral("word ");
    QTest::newRow("text, a long line of words") << word.repeated(200000) << word.repeated(length).left(length) + Ellipsis;
}

// A tooltip of pasted text, plain or looking like markup, shows at once,
// whatever its length: one longer than a tooltip shows, in characters or in
// lines, shows its start ended with "…"; any other shows whole. Qt lays the
// tooltip out whole before it shows, and one of hundreds of thousands of
// lines froze the window.
void TestFieldTooltips::longTooltipsShowTheirStart()
{
    QFETCH(QString, tip);
    QFETCH(QString, shown);

    TextField field;
    QTextCursor cursor(field.document());
    cursor.insertText(QStringLiteral("alpha "));
    QTextCharFormat titled;
    titled.setToolTip(tip);
    cursor.insertText(Hovered, titled);
    cursor.insertText(QStringLiteral(" omega"), QTextCharFormat());
    field.resize(400, 200);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    {
        const Watchdog watchdog(std::chrono::seconds(30), QTest::currentDataTag());
        QVERIFY(hover(field, Hovered));
        QTRY_VERIFY(ShownLabels::shownTip());
    }
    const QLabel &label = *ShownLabels::shownTip();
    // Long runs without a space may break where a zero-width space stands.
    QCOMPARE(ShownLabels::shownText(label).remove(QChar(0x200B)), shown);
    // Within the screen, its "…" in sight.
    const int screenWidth = label.screen()->availableGeometry().width();
    QVERIFY2(label.width() <= screenWidth, qPrintable(QStringLiteral("%1 > %2").arg(label.width()).arg(screenWidth)));
    // A tooltip that does not look like markup, nor holds a run without a
    // space longer than a tooltip breaks, goes to Qt as it is, or its start
    // as it is.
    if (!Qt::mightBeRichText(tip) && longestRun(shown) <= TextField::ToolTipRun)
        QCOMPARE(QToolTip::text(), shown);
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // What pasted text names and carries is the point here, in the test and
    // in its children: however loaded the machine, reading it is not to run
    // out of time.
    TextField::setStyledReadingTime(std::chrono::minutes(1), std::chrono::minutes(1));
    if (argc > 1 && qstrcmp(argv[1], ChildSwitch) == 0)
        return runChild(QCoreApplication::arguments());
    TestFieldTooltips test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fieldtooltips.moc"
