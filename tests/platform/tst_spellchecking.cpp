#include "hunspellchecker.h"
#include "seeds.h"
#include "spellchecker.h"
#include "spellhighlighter.h"
#include "spellmarks.h"
#include "testfiles.h"
#include "wordlistspellchecker.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace {

const QStringList KnownWords{QStringLiteral("the"), QStringLiteral("goal"), QStringLiteral("is"),
                             QStringLiteral("to"), QStringLiteral("choose"), QStringLiteral("a"),
                             QStringLiteral("new"), QStringLiteral("car"), QStringLiteral("don't"),
                             QStringLiteral("route"), QStringLiteral("and"), QStringLiteral("good"),
                             QStringLiteral("price"), QStringLiteral("שלום"), QStringLiteral("עולם")};

std::shared_ptr<WordListSpellChecker> wordList()
{
    return std::make_shared<WordListSpellChecker>(KnownWords);
}

// Shows the HTML in a field of the size the placement tests use, with its
// marks, and waits until every paragraph is checked; the text is laid out
// whole, so that the view and the paragraphs agree wherever the view is.
bool showCheckedAndLaidOut(QTextEdit &field, const QString &html)
{
    field.resize(420, 320);
    auto *highlighter = new SpellHighlighter(&field, wordList());
    field.show();
    if (!QTest::qWaitForWindowExposed(&field))
        return false;
    field.setHtml(html);
    if (!QTest::qWaitFor([highlighter] { return !highlighter->hasPendingParagraphs(); }, 60000))
        return false;
    field.document()->documentLayout()->documentSize();
    QCoreApplication::processEvents();
    return true;
}

// A dictionary of its own, so that choosing one depends on no machine.
void writeDictionary(const QString &folder, const QString &name, const QStringList &words)
{
    QVERIFY(TestFiles::writeFile(folder + QLatin1Char('/') + name + QStringLiteral(".aff"), "SET UTF-8\n"));
    const QString list = QString::number(words.size()) + QLatin1Char('\n') + words.join(QLatin1Char('\n'))
                         + QLatin1Char('\n');
    QVERIFY(TestFiles::writeFile(folder + QLatin1Char('/') + name + QStringLiteral(".dic"), list.toUtf8()));
}

// Knows no word, and takes a whole share's time over each.
class SlowSpellChecker final : public SpellChecker
{
public:
    bool isCorrect(const QString &) const override
    {
        ++m_questions;
        QThread::msleep(SpellHighlighter::ShareMilliseconds);
        return false;
    }
    int questions() const { return m_questions; }

private:
    mutable int m_questions = 0;
};

// Knows the words of a list, and takes a whole share's time over each, so
// that each share checks one paragraph.
class SlowWordList final : public SpellChecker
{
public:
    bool isCorrect(const QString &word) const override
    {
        QThread::msleep(SpellHighlighter::ShareMilliseconds);
        return m_words.isCorrect(word);
    }

private:
    WordListSpellChecker m_words{KnownWords};
};

// Types the text into the field, a line break by the Return key.
void typeInto(QTextEdit *field, const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype at = 0; at < lines.size(); ++at) {
        if (at > 0)
            QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, lines.at(at));
    }
}

// Pastes styled text from outside the program into the field, where its caret
// is, as the user does.
void pasteInto(QTextEdit *field, const QString &html)
{
    auto *data = new QMimeData;
    data->setHtml(html);
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keySequence(field, QKeySequence::Paste);
}

// A table of rows of known words, of two cells each, as many as asked, the
// last with the cells given.
QString tableEndingWith(int rows, const QString &first, const QString &second)
{
    return QStringLiteral("<table>")
           + QStringLiteral("<tr><td>the goal</td><td>a good car</td></tr>").repeated(rows - 1)
           + QStringLiteral("<tr><td>%1</td><td>%2</td></tr></table>").arg(first, second);
}

// A made-up word of letters, no two numbers the same, that no list knows.
QString madeUpWord(int number)
{
    QString word = QStringLiteral("zq");
    do {
        word += QChar(u'a' + number % 26);
        number /= 26;
    } while (number > 0);
    return word;
}

// HTML of a table of as many rows as asked, each row's cells given by the
// row's number.
QString tableOf(int rows, const std::function<QString(int)> &cells, const QString &attributes = QString())
{
    QString html = QStringLiteral("<table%1>").arg(attributes);
    for (int row = 0; row < rows; ++row)
        html += QStringLiteral("<tr>") + cells(row) + QStringLiteral("</tr>");
    return html + QStringLiteral("</table>");
}

// The marked words whose lines cross the field's view, as the document's
// layout places each of the text's paragraphs.
QStringList wordsCrossingTheView(const QTextEdit *field)
{
    QStringList words;
    const QTextDocument *document = field->document();
    const QRectF view = QRectF(field->viewport()->rect().translated(field->horizontalScrollBar()->value(),
                                                                     field->verticalScrollBar()->value()));
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QPointF origin = document->documentLayout()->blockBoundingRect(block).topLeft();
        for (const SpellHighlighter::Mark &mark : SpellHighlighter::marks(block)) {
            for (int at = mark.start; at < mark.start + mark.length;) {
                const QTextLine line = block.layout()->lineForTextPosition(at);
                if (!line.isValid())
                    break;
                const qreal top = origin.y() + line.y();
                if (top <= view.bottom() && top + line.height() >= view.top()) {
                    words << block.text().mid(mark.start, mark.length);
                    break;
                }
                at = line.textStart() + line.textLength();
            }
        }
    }
    return words;
}

// HTML as pages laid out with tables bring it, made at random from a seed:
// paragraphs and tables, tables within cells (alone in a cell, before its
// words, after them or between), cells over several rows and columns, aligned
// to the top, middle or bottom, header rows, tables floating beside the
// text, padding and spacing; unknown words in every kind of place, in
// paragraphs of one line or of many.
class RandomTablesHtml
{
public:
    explicit RandomTablesHtml(quint32 seed) : m_random(seed) {}

    QString document()
    {
        QString html;
        const int items = 4 + below(8);
        for (int item = 0; item < items; ++item)
            html += chance(55) ? table(0) : QStringLiteral("<p>%1</p>").arg(words(1, chance(20) ? 60 : 12));
        return html;
    }

private:
    static constexpr int DeepestTable = 2;

    int below(int bound) { return int(m_random.bounded(bound)); }
    bool chance(int percent) { return below(100) < percent; }

    QString words(int fewest, int most)
    {
        QStringList words;
        const int count = fewest + below(most - fewest + 1);
        for (int word = 0; word < count; ++word)
            words << (chance(30) ? madeUpWord(m_unknown++) : KnownWords.at(below(13)));
        return words.join(QLatin1Char(' '));
    }

    QString paragraphs()
    {
        if (chance(50))
            return words(1, chance(20) ? 30 : 5);
        QString html;
        for (int paragraph = 1 + below(3); paragraph > 0; --paragraph)
            html += QStringLiteral("<p>%1</p>").arg(chance(15) ? QString() : words(1, chance(20) ? 30 : 5));
        return html;
    }

    QString cell(int depth)
    {
        if (chance(5))
            return QString();
        if (depth >= DeepestTable || !chance(35))
            return paragraphs();
        switch (below(4)) {
        case 0:
            return table(depth + 1);
        case 1:
            return paragraphs() + table(depth + 1);
        case 2:
            return table(depth + 1) + paragraphs();
        default:
            return paragraphs() + table(depth + 1) + paragraphs();
        }
    }

    QString table(int depth)
    {
        const int rows = 1 + below(depth == 0 ? 10 : 4);
        const int columns = 1 + below(4);
        QString html = QStringLiteral("<table");
        if (chance(50))
            html += QStringLiteral(" border=\"%1\"").arg(1 + below(3));
        if (chance(50))
            html += QStringLiteral(" cellpadding=\"%1\"").arg(below(12));
        if (chance(30))
            html += QStringLiteral(" cellspacing=\"%1\"").arg(below(8));
        if (chance(15))
            html += chance(50) ? QStringLiteral(" style=\"float: right\"") : QStringLiteral(" style=\"float: left\"");
        else if (chance(20))
            html += QStringLiteral(" width=\"%1%\"").arg(40 + below(61));
        html += QLatin1Char('>');
        const int headerRows = chance(25) ? 1 + below(std::min(2, rows)) : 0;
        // Which places of the grid the cells of the rows above cover.
        QList<QList<bool>> covered(rows, QList<bool>(columns, false));
        for (int row = 0; row < rows; ++row) {
            if (row == 0 && headerRows > 0)
                html += QStringLiteral("<thead>");
            html += QStringLiteral("<tr>");
            const QString tag = row < headerRows ? QStringLiteral("th") : QStringLiteral("td");
            for (int column = 0; column < columns; ++column) {
                if (covered[row][column])
                    continue;
                int across = 1;
                while (column + across < columns && !covered[row][column + across])
                    ++across;
                const int columnSpan = chance(20) ? 1 + below(across) : 1;
                const int rowSpan = chance(20) ? 1 + below(std::min(3, rows - row)) : 1;
                for (int spanned = row; spanned < row + rowSpan; ++spanned) {
                    for (int at = column; at < column + columnSpan; ++at)
                        covered[spanned][at] = true;
                }
                html += QLatin1Char('<') + tag;
                if (rowSpan > 1)
                    html += QStringLiteral(" rowspan=\"%1\"").arg(rowSpan);
                if (columnSpan > 1)
                    html += QStringLiteral(" colspan=\"%1\"").arg(columnSpan);
                if (chance(40)) {
                    const char *const alignments[] = {"top", "middle", "bottom"};
                    html += QStringLiteral(" valign=\"%1\"").arg(QLatin1String(alignments[below(3)]));
                }
                html += QLatin1Char('>') + cell(depth) + QStringLiteral("</") + tag + QLatin1Char('>');
            }
            html += QStringLiteral("</tr>");
            if (row + 1 == headerRows)
                html += QStringLiteral("</thead>");
        }
        return html + QStringLiteral("</table>");
    }

    QRandomGenerator m_random;
    int m_unknown = 0;
};

// A marked word, where it starts in the document, and the tops and bottoms of
// its lines, as the document's layout places its paragraph.
struct PlacedMark
{
    SpellHighlighter::Mark mark;
    QList<std::pair<qreal, qreal>> lines;
};

// The marks of every paragraph that Qt has laid out, in order.
QList<PlacedMark> placedMarks(const QTextDocument *document)
{
    QList<PlacedMark> placed;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (layout->lineCount() == 0)
            continue;
        const qreal top = document->documentLayout()->blockBoundingRect(block).top();
        for (const SpellHighlighter::Mark &mark : SpellHighlighter::marks(block)) {
            PlacedMark word{{block.position() + mark.start, mark.length}, {}};
            for (int at = mark.start; at < mark.start + mark.length;) {
                const QTextLine line = layout->lineForTextPosition(at);
                if (!line.isValid())
                    break;
                word.lines.append({top + line.y(), top + line.y() + line.height()});
                at = line.textStart() + line.textLength();
            }
            placed.append(word);
        }
    }
    return placed;
}

// The marks with a line that crosses the area, each once.
QList<SpellHighlighter::Mark> marksCrossing(const QList<PlacedMark> &placed, const QRectF &area)
{
    QList<SpellHighlighter::Mark> marks;
    for (const PlacedMark &word : placed) {
        if (std::any_of(word.lines.cbegin(), word.lines.cend(), [&area](const std::pair<qreal, qreal> &line) {
                return line.first <= area.bottom() && line.second >= area.top();
            }))
            marks.append(word.mark);
    }
    return marks;
}

// The tops of the views in which the top or the bottom of a marked word's
// line lies on the view's edge.
QList<int> viewsAtTheEdgesOf(const QList<PlacedMark> &placed, int height)
{
    QList<int> tops;
    for (const PlacedMark &word : placed) {
        for (const auto &[top, bottom] : word.lines)
            tops << int(std::ceil(bottom)) << int(std::floor(top)) - height;
    }
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    return tops;
}

// The marked words, each with where it starts in the document.
QString describedMarks(const QTextDocument *document, const QList<SpellHighlighter::Mark> &marks)
{
    const QString text = document->toRawText();
    QStringList words;
    for (const SpellHighlighter::Mark &mark : marks)
        words << QStringLiteral("%1@%2").arg(text.mid(mark.start, mark.length)).arg(mark.start);
    return words.join(QLatin1Char(' '));
}

// The area of a widget drawn since it was last emptied.
class PaintedArea final : public QObject
{
public:
    explicit PaintedArea(QWidget *widget) { widget->installEventFilter(this); }

    QRegion area;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            area += static_cast<const QPaintEvent *>(event)->region();
        return false;
    }
};

// The red pixels in the field's view outside the places under the marks it
// draws, and the fewest under a piece of one of them whose place is in view
// whole: a mark over two lines, or over glyphs of both directions, lies in
// several pieces, and the line of a mark at the view's edge may show no more
// than its word.
struct RedInView
{
    int elsewhere = 0;
    int fewestUnderAPiece = 0;
};

RedInView redInView(const QTextEdit *field)
{
    const QImage view = SpellMarks::viewPicture(field);
    QRegion underMarks;
    int fewest = std::numeric_limits<int>::max();
    for (const SpellHighlighter::Mark &mark : SpellHighlighter::of(field)->marksInView()) {
        for (const QRect &piece : SpellMarks::placesUnder(field, mark.start, mark.length)) {
            if (field->viewport()->rect().contains(piece))
                fewest = std::min(fewest, SpellMarks::redPixelsIn(view, piece));
            underMarks += piece;
        }
    }
    const int all = SpellMarks::redPixelsIn(view, field->viewport()->rect());
    return {all - SpellMarks::redPixelsIn(view, underMarks), fewest == std::numeric_limits<int>::max() ? 0 : fewest};
}

// Knows the words of a list, and remembers each word it was asked about.
class RecordingWordList final : public SpellChecker
{
public:
    bool isCorrect(const QString &word) const override
    {
        m_asked << word;
        return m_words.isCorrect(word);
    }
    QStringList asked() const { return m_asked; }

private:
    WordListSpellChecker m_words{KnownWords};
    mutable QStringList m_asked;
};

} // namespace

// A mark as a failed comparison shows it.
char *toString(const SpellHighlighter::Mark &mark)
{
    return QTest::toString(QStringLiteral("%1+%2").arg(mark.start).arg(mark.length));
}

Q_DECLARE_METATYPE(SpellHighlighter::Mark)

class TestSpellChecking : public QObject
{
    Q_OBJECT

private slots:
    void marksUnknownWords_data();
    void marksUnknownWords();
    void directionMarksAreLeftOutOfWords_data();
    void directionMarksAreLeftOutOfWords();
    void realDictionary_data();
    void realDictionary();
    void dictionaryFollowsTheLocale_data();
    void dictionaryFollowsTheLocale();
    void readOnlyFieldMarksNothing();
    void onlyTheChangedParagraphIsChecked();
    void hugeParagraphIsCheckedAtItsStart();
    void hugeTextIsCheckedAShareAtATime();
    void paragraphLongerThanAShareIsChecked_data();
    void paragraphLongerThanAShareIsChecked();
    void hugeTextChangesReadOnly_data();
    void hugeTextChangesReadOnly();
    void shareEndsOnceItsTimeIsSpent();
    void typingWhileTheTextIsCheckedIsMarkedAtOnce();
    void manyParagraphsAreMarkedWithoutLayingThemOutAgain();
    void marksInViewAreDrawn();
    void marksShowUnderASelection_data();
    void marksShowUnderASelection();
    void marksLieUnderTheirWordsInTables_data();
    void marksLieUnderTheirWordsInTables();
    void marksLieUnderWordsOfEitherDirection_data();
    void marksLieUnderWordsOfEitherDirection();
    void marksInViewOfLargeTables_data();
    void marksInViewOfLargeTables();
    void marksInRowsBelowACellOfATable_data();
    void marksInRowsBelowACellOfATable();
    void marksInViewOfRandomTablesWithinTables_data();
    void marksInViewOfRandomTablesWithinTables();
    void paragraphsMarkedAfterTheFieldWasDrawnAreDrawnAgain_data();
    void paragraphsMarkedAfterTheFieldWasDrawnAreDrawnAgain();
    void sharedCheckerLooksEachWordUpOnce();
};

void TestSpellChecking::marksUnknownWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("marked");

    QTest::newRow("all known") << "the goal is to choose a new car" << QStringList();
    QTest::newRow("one unknown") << "the goal is to chose a new car" << QStringList{"chose"};
    QTest::newRow("capitals of known words") << "The GOAL" << QStringList();
    QTest::newRow("punctuation around words") << "goal, (car); \"price\"." << QStringList();
    QTest::newRow("apostrophe inside a word") << "don't dont" << QStringList{"dont"};
    QTest::newRow("numbers and codes") << "route 66 and A4 or 3rd" << QStringList{"or"};
    QTest::newRow("letters beyond ASCII") << "the Zürich car" << QStringList{"Zürich"};
    QTest::newRow("several paragraphs") << "good car\nbda price\n\nthe gaol" << QStringList{"bda", "gaol"};
    QTest::newRow("empty") << "" << QStringList();
}

void TestSpellChecking::marksUnknownWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, marked);
    QTextEdit field;
    auto *highlighter = new SpellHighlighter(&field, wordList());
    field.show();
    field.setPlainText(text);
    // The edit checks its first paragraph at once and the rest a share at a
    // time, which a loaded machine may end before the last paragraph.
    QTRY_VERIFY_WITH_TIMEOUT(!highlighter->hasPendingParagraphs(), 60000);
    QCOMPARE(SpellMarks::markedWords(field.document()), marked);
    // The field draws them, in red, all of them being in view.
    QCOMPARE(SpellMarks::drawnWords(&field), marked);
    QVERIFY(SpellMarks::marksShowInRed(&field));
    // The marks are drawn, not written: the text keeps no underline.
    QCOMPARE(field.toPlainText(), text);
    QVERIFY(!field.toHtml().contains(QStringLiteral("underline")));
}

void TestSpellChecking::directionMarksAreLeftOutOfWords_data()
{
    using Marks = QList<SpellHighlighter::Mark>;
    QTest::addColumn<QString>("text");
    // The direction the paragraph is laid out in, from its first letter.
    QTest::addColumn<Qt::LayoutDirection>("direction");
    // The marks in the paragraph's text.
    QTest::addColumn<Marks>("marks");

    // A left-to-right line.
    const auto ltr = Qt::LeftToRight;
    QTest::newRow("right-to-left mark after a known word") << QStringLiteral("the car\u200F goal") << ltr << Marks();
    QTest::newRow("right-to-left mark after an unknown word")
        << QStringLiteral("the cra\u200F goal") << ltr << Marks{{4, 3}};
    QTest::newRow("left-to-right mark before a known word") << QStringLiteral("the \u200Ecar") << ltr << Marks();
    QTest::newRow("left-to-right marks around an unknown word")
        << QStringLiteral("a \u200Ecra\u200E car") << ltr << Marks{{3, 3}};
    QTest::newRow("embeddings around known words")
        << QStringLiteral("the \u202Acar\u202C and \u202Bgoal\u202C") << ltr << Marks();
    QTest::newRow("embedding around an unknown word")
        << QStringLiteral("the \u202Bcra\u202C car") << ltr << Marks{{5, 3}};
    QTest::newRow("overrides around known words")
        << QStringLiteral("\u202Dthe\u202C \u202Ecar\u202C") << ltr << Marks();
    QTest::newRow("override around an unknown word at the end")
        << QStringLiteral("the \u202Ecra\u202C") << ltr << Marks{{5, 3}};
    QTest::newRow("isolates around known words")
        << QStringLiteral("the \u2066car\u2069 and \u2067goal\u2069 to \u2068price\u2069") << ltr << Marks();
    QTest::newRow("isolate around an unknown word")
        << QStringLiteral("the \u2068cra\u2069 car") << ltr << Marks{{5, 3}};
    QTest::newRow("several marks after a word")
        << QStringLiteral("car\u200F\u2069\u202C goal cra\u200E\u2069") << ltr << Marks{{12, 3}};
    QTest::newRow("a mark between the letters of a known word") << QStringLiteral("the ca\u200Fr") << ltr << Marks();
    QTest::newRow("a mark inside an unknown word, and around it")
        << QStringLiteral("the \u2067cr\u200Fa\u2069 car") << ltr << Marks{{5, 4}};
    QTest::newRow("a mark between two known words makes one word")
        << QStringLiteral("car\u200Egoal") << ltr << Marks{{0, 8}};
    QTest::newRow("numbers beside marks")
        << QStringLiteral("route\u200F 66\u200F and A\u200E4 or\u202C 3\u2069rd") << ltr << Marks{{19, 2}};
    // Joiners and soft hyphens are letters' business: a word keeps them.
    QTest::newRow("a joiner after a word") << QStringLiteral("the car\u200D") << ltr << Marks{{4, 4}};
    QTest::newRow("a non-joiner and a soft hyphen inside words")
        << QStringLiteral("ca\u200Cr go\u00ADal") << ltr << Marks{{0, 4}, {5, 5}};

    // A right-to-left line: Hebrew, with Latin words in it.
    const auto rtl = Qt::RightToLeft;
    QTest::newRow("right-to-left mark after a known word, right to left")
        << QStringLiteral("שלום\u200F עולם") << rtl << Marks();
    QTest::newRow("right-to-left mark after an unknown word, right to left")
        << QStringLiteral("עברית\u200F שלום") << rtl << Marks{{0, 5}};
    QTest::newRow("left-to-right marks around a known Latin word, right to left")
        << QStringLiteral("שלום \u200Ecar\u200E עולם") << rtl << Marks();
    QTest::newRow("left-to-right marks around an unknown Latin word, right to left")
        << QStringLiteral("שלום \u200Ecra\u200E עולם") << rtl << Marks{{6, 3}};
    QTest::newRow("embedding of known Latin words, right to left")
        << QStringLiteral("שלום \u202Athe car\u202C עולם") << rtl << Marks();
    QTest::newRow("override of an unknown Latin word, right to left")
        << QStringLiteral("שלום \u202Dcra\u202C") << rtl << Marks{{6, 3}};
    QTest::newRow("isolate of known Latin words, right to left")
        << QStringLiteral("שלום \u2066the car\u2069 עולם") << rtl << Marks();
    QTest::newRow("isolate of an unknown Hebrew word, right to left")
        << QStringLiteral("שלום \u2067עברית\u2069 car") << rtl << Marks{{6, 5}};
    QTest::newRow("a mark inside a known word, right to left") << QStringLiteral("של\u200Fום") << rtl << Marks();
}

// A word's direction marks, which text copied from right-to-left pages carries
// beside its words, are neither looked up nor marked; every other character
// of a word is.
void TestSpellChecking::directionMarksAreLeftOutOfWords()
{
    QFETCH(QString, text);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QList<SpellHighlighter::Mark>, marks);
    auto checker = std::make_shared<RecordingWordList>();
    QTextEdit field;
    new SpellHighlighter(&field, checker);
    field.show();
    field.setPlainText(text);
    const QTextBlock paragraph = field.document()->firstBlock();
    QCOMPARE(paragraph.textDirection(), direction);
    QCOMPARE(SpellHighlighter::marks(paragraph), marks);
    const QString asked = checker->asked().join(QLatin1Char(' '));
    const QRegularExpression directionMark(
        QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    QVERIFY2(!asked.contains(directionMark), qPrintable(asked));
    // The field draws them, under their words.
    QCOMPARE(SpellHighlighter::of(&field)->marksInView(), marks);
    QVERIFY(SpellMarks::marksShowInRed(&field));
}

void TestSpellChecking::realDictionary_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("correct");

    QTest::newRow("plain word") << "alternative" << true;
    QTest::newRow("plural") << "priorities" << true;
    QTest::newRow("capitalised") << "Decision" << true;
    QTest::newRow("contraction") << "doesn't" << true;
    QTest::newRow("typographic apostrophe") << "doesn’t" << true;
    QTest::newRow("letters swapped") << "recieve" << false;
    QTest::newRow("letter missing") << "consistncy" << false;
    QTest::newRow("no word at all") << "xqzzv" << false;
}

void TestSpellChecking::realDictionary()
{
    QFETCH(QString, word);
    QFETCH(bool, correct);
    const std::unique_ptr<HunspellChecker> checker = HunspellChecker::load(HunspellChecker::dictionaryFolder(),
                                                                           QStringLiteral("en_US"));
    if (!checker)
        QSKIP("The English dictionary is not installed (scripts/setup.sh installs it).");
    QCOMPARE(checker->isCorrect(word), correct);
}

void TestSpellChecking::dictionaryFollowsTheLocale_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("locale");
    // The dictionary chosen, or empty for none.
    QTest::addColumn<QString>("chosen");

    const QStringList both{QStringLiteral("de_DE"), QStringLiteral("en_US")};
    QTest::newRow("the user's language") << both << "de_DE" << "de_DE";
    QTest::newRow("English when the language has none") << both << "fr_FR" << "en_US";
    QTest::newRow("English for the C locale") << both << "C" << "en_US";
    QTest::newRow("the language without English") << QStringList{"de_DE"} << "de_DE" << "de_DE";
    QTest::newRow("neither") << QStringList{"de_DE"} << "fr_FR" << "";
    QTest::newRow("no dictionary at all") << QStringList() << "en_US" << "";
}

void TestSpellChecking::dictionaryFollowsTheLocale()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, locale);
    QFETCH(QString, chosen);
    QTemporaryDir folder;
    for (const QString &name : installed)
        writeDictionary(folder.path(), name, {name == QLatin1String("de_DE") ? QStringLiteral("Haus")
                                                                             : QStringLiteral("house")});
    const std::unique_ptr<HunspellChecker> checker = HunspellChecker::forLocale(locale, folder.path());
    QCOMPARE(checker ? checker->name() : QString(), chosen);
    if (!checker)
        return;
    QCOMPARE(checker->isCorrect(QStringLiteral("Haus")), chosen == QLatin1String("de_DE"));
    QCOMPARE(checker->isCorrect(QStringLiteral("house")), chosen == QLatin1String("en_US"));
}

void TestSpellChecking::readOnlyFieldMarksNothing()
{
    QTextEdit field;
    new SpellHighlighter(&field, wordList());
    field.setPlainText(QStringLiteral("the gaol\nis a nwe car"));
    QSignalSpy changes(&field, &QTextEdit::textChanged);

    field.setReadOnly(true);
    QCOMPARE(SpellMarks::markedWords(field.document()), QStringList());
    field.setPlainText(QStringLiteral("the gaol"));
    QCOMPARE(SpellMarks::markedWords(field.document()), QStringList());

    field.setReadOnly(false);
    QCOMPARE(SpellMarks::markedWords(field.document()), QStringList{"gaol"});
    // Only the program's own setPlainText changed the text; marking did not.
    QCOMPARE(changes.count(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(changes.count(), 1);
}

void TestSpellChecking::onlyTheChangedParagraphIsChecked()
{
    auto checker = wordList();
    QTextEdit field;
    new SpellHighlighter(&field, checker);
    field.setPlainText(QStringLiteral("the goal is\nto choose a new car\nand a good price"));
    const qint64 before = checker->questions();

    // Typing into the second paragraph: "car" becomes "cars".
    QTextCursor cursor(field.document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    field.setTextCursor(cursor);
    QTest::keyClick(&field, Qt::Key_S);
    QCOMPARE(field.document()->findBlockByNumber(1).text(), QStringLiteral("to choose a new cars"));
    QCOMPARE(checker->questions() - before, qint64(5));
    QCOMPARE(SpellMarks::markedWords(field.document()), QStringList{"cars"});
}

void TestSpellChecking::hugeParagraphIsCheckedAtItsStart()
{
    auto checker = wordList();
    QTextEdit field;
    new SpellHighlighter(&field, checker);
    // A megabyte in one paragraph, an unknown word at each end.
    const QString text = QStringLiteral("gaol ") + QStringLiteral("good car ").repeated(120000) + QStringLiteral("nwe");
    QElapsedTimer clock;
    clock.start();
    field.setPlainText(text);
    QCoreApplication::processEvents();
    QVERIFY2(clock.elapsed() < 60000, "a huge paragraph must not hold the program up");
    QCOMPARE(SpellMarks::markedWords(field.document()), QStringList{"gaol"});
    QVERIFY(checker->questions() <= SpellHighlighter::MaxCheckedParagraph);
}

void TestSpellChecking::hugeTextIsCheckedAShareAtATime()
{
    auto checker = wordList();
    QTextEdit field;
    auto *highlighter = new SpellHighlighter(&field, checker);
    QSignalSpy changes(&field, &QTextEdit::textChanged);
    // 60,000 short paragraphs, the last one with an unknown word.
    const QString text = QStringLiteral("the goal is a good car\n").repeated(60000) + QStringLiteral("the gaol");
    field.setPlainText(text);
    // Only a share is checked at once ...
    QVERIFY(highlighter->hasPendingParagraphs());
    QVERIFY(checker->questions() <= SpellHighlighter::CheckedAtOnce / 2);
    QCOMPARE(SpellMarks::markedWords(field.document()), QStringList());
    // ... and the rest while the program waits for the user.
    QTRY_VERIFY_WITH_TIMEOUT(!highlighter->hasPendingParagraphs(), 60000);
    QCOMPARE(SpellMarks::markedWords(field.document()), QStringList{"gaol"});
    QCOMPARE(checker->questions(), qint64(60000 * 6 + 2));
    QCOMPARE(changes.count(), 1);
}

void TestSpellChecking::paragraphLongerThanAShareIsChecked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("marked");

    // More than a share and less than a paragraph that is checked whole.
    constexpr qsizetype length = (SpellHighlighter::CheckedAtOnce + SpellHighlighter::MaxCheckedParagraph) / 2;
    static_assert(length > SpellHighlighter::CheckedAtOnce && length < SpellHighlighter::MaxCheckedParagraph);
    const QString paragraph = QStringLiteral("gaol ") + QStringLiteral("good car ").repeated(length / 9)
                              + QStringLiteral("nwe");
    QTest::newRow("alone") << paragraph << QStringList{"gaol", "nwe"};
    QTest::newRow("after a short one") << QStringLiteral("a bda car\n") + paragraph
                                       << QStringList{"bda", "gaol", "nwe"};
    QTest::newRow("between short ones") << QStringLiteral("a bda car\n") + paragraph + QStringLiteral("\nthe rpice")
                                        << QStringList{"bda", "gaol", "nwe", "rpice"};
    QTest::newRow("two of them") << paragraph + QLatin1Char('\n') + paragraph
                                 << QStringList{"gaol", "nwe", "gaol", "nwe"};
}

// However long a paragraph a field lets the user edit, it is checked whole,
// in a turn of its own if need be.
void TestSpellChecking::paragraphLongerThanAShareIsChecked()
{
    QFETCH(QString, text);
    QFETCH(QStringList, marked);
    QTextEdit field;
    auto *highlighter = new SpellHighlighter(&field, wordList());
    field.setPlainText(text);
    QTRY_VERIFY_WITH_TIMEOUT(!highlighter->hasPendingParagraphs(), 60000);
    QCOMPARE(SpellMarks::markedWords(field.document()), marked);
}

void TestSpellChecking::hugeTextChangesReadOnly_data()
{
    QTest::addColumn<bool>("readOnly");
    // How many paragraphs are marked right after the change.
    QTest::addColumn<int>("fewestAtOnce");
    QTest::addColumn<int>("mostAtOnce");

    QTest::newRow("made read-only") << true << 0 << 0;
    QTest::newRow("made editable") << false << 1 << 59999;
}

// A field of 60,000 paragraphs, each with a word to mark, turned read-only
// loses its marks at once, as they are no part of its layout; turned editable
// it gets them back a share at a time, as they have to be checked.
void TestSpellChecking::hugeTextChangesReadOnly()
{
    QFETCH(bool, readOnly);
    QFETCH(int, fewestAtOnce);
    QFETCH(int, mostAtOnce);
    QTextEdit field;
    field.setReadOnly(!readOnly);
    auto *highlighter = new SpellHighlighter(&field, wordList());
    QSignalSpy changes(&field, &QTextEdit::textChanged);
    field.setPlainText(QStringLiteral("the gaol is a good car\n").repeated(60000));
    QTRY_VERIFY_WITH_TIMEOUT(!highlighter->hasPendingParagraphs(), 60000);
    const qsizetype before = SpellMarks::markedWords(field.document()).size();
    QCOMPARE(before, readOnly ? 60000 : 0);

    field.setReadOnly(readOnly);
    QCOMPARE(highlighter->hasPendingParagraphs(), mostAtOnce > 0);
    const qsizetype marked = SpellMarks::markedWords(field.document()).size();
    QVERIFY2(marked >= fewestAtOnce && marked <= mostAtOnce, QByteArray::number(marked));
    QTRY_VERIFY_WITH_TIMEOUT(!highlighter->hasPendingParagraphs(), 60000);
    QCOMPARE(SpellMarks::markedWords(field.document()).size(), readOnly ? 0 : 60000);
    QCOMPARE(changes.count(), 1);
}

// A share, the edit's own or the program's, ends once it has taken its time,
// however few characters it checked.
void TestSpellChecking::shareEndsOnceItsTimeIsSpent()
{
    auto checker = std::make_shared<SlowSpellChecker>();
    QTextEdit field;
    auto *highlighter = new SpellHighlighter(&field, checker);
    field.setPlainText(QStringLiteral("gaol\n").repeated(19) + QStringLiteral("gaol"));
    // The first paragraph took the edit's whole share ...
    QCOMPARE(checker->questions(), 1);
    QVERIFY(highlighter->hasPendingParagraphs());
    // ... and each of the program's shares takes no more.
    QCoreApplication::processEvents();
    QVERIFY(highlighter->hasPendingParagraphs());
    QVERIFY2(checker->questions() < 20, QByteArray::number(checker->questions()));
    QTRY_VERIFY_WITH_TIMEOUT(!highlighter->hasPendingParagraphs(), 60000);
    QCOMPARE(checker->questions(), 20);
    QCOMPARE(SpellMarks::markedWords(field.document()), QStringList(20, QStringLiteral("gaol")));
}

// A key typed in the same turn of the event loop as a change that spent the
// share, such as a paste, still has its paragraph marked at once.
void TestSpellChecking::typingWhileTheTextIsCheckedIsMarkedAtOnce()
{
    QTextEdit field;
    auto *highlighter = new SpellHighlighter(&field, wordList());
    field.show();
    field.setPlainText(QStringLiteral("the goal is a good car\n").repeated(60000) + QStringLiteral("the"));
    QVERIFY(highlighter->hasPendingParagraphs());

    field.moveCursor(QTextCursor::End);
    QTest::keyClicks(&field, QStringLiteral(" nwe"));
    QVERIFY(highlighter->hasPendingParagraphs());
    QCOMPARE(SpellMarks::markedWords(field.document()), QStringList{"nwe"});
    QCOMPARE(SpellMarks::drawnWords(&field), QStringList{"nwe"});
}

// Setting marks on a paragraph's layout has Qt lay it out again and move every
// line below it; the field's layout is left alone while its marks are set.
void TestSpellChecking::manyParagraphsAreMarkedWithoutLayingThemOutAgain()
{
    QTextEdit field;
    auto *highlighter = new SpellHighlighter(&field, wordList());
    field.show();
    field.setPlainText(QStringLiteral("the gaol\n").repeated(3000) + QStringLiteral("the nwe"));
    QVERIFY(highlighter->hasPendingParagraphs());
    QAbstractTextDocumentLayout *layout = field.document()->documentLayout();
    // Qt's own layout of the new text is done with.
    layout->documentSize();
    QSignalSpy laidOut(layout, &QAbstractTextDocumentLayout::update);

    QTRY_VERIFY_WITH_TIMEOUT(!highlighter->hasPendingParagraphs(), 60000);
    QCOMPARE(laidOut.count(), 0);
    const QStringList marked = SpellMarks::markedWords(field.document());
    QCOMPARE(marked.size(), 3001);
    QCOMPARE(marked.count(QStringLiteral("gaol")), 3000);
    QCOMPARE(marked.last(), QStringLiteral("nwe"));
}

// The field draws the marks of the paragraphs in view, and of those that
// come into view as it scrolls.
void TestSpellChecking::marksInViewAreDrawn()
{
    QTextEdit field;
    auto *highlighter = new SpellHighlighter(&field, wordList());
    field.show();
    field.setPlainText(QStringLiteral("a bda car\n") + QStringLiteral("the gaol\n").repeated(2000)
                       + QStringLiteral("the nwe"));
    QTRY_VERIFY_WITH_TIMEOUT(!highlighter->hasPendingParagraphs(), 60000);
    QStringList drawn = SpellMarks::drawnWords(&field);
    QVERIFY(drawn.size() > 1);
    QCOMPARE(drawn.first(), QStringLiteral("bda"));
    QVERIFY(!drawn.contains(QStringLiteral("nwe")));

    QTest::keyClick(&field, Qt::Key_End, Qt::ControlModifier);
    drawn = SpellMarks::drawnWords(&field);
    QVERIFY(drawn.size() > 1);
    QVERIFY(!drawn.contains(QStringLiteral("bda")));
    QCOMPARE(drawn.last(), QStringLiteral("nwe"));
    QVERIFY(SpellMarks::marksShowInRed(&field));

    field.setReadOnly(true);
    QCOMPARE(SpellMarks::drawnWords(&field), QStringList());
}

void TestSpellChecking::marksShowUnderASelection_data()
{
    // The selection, from where to where in the text.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    // The text is "the goal\nis a nwe car\nand a good price".
    QTest::newRow("the word's line") << 9 << 21;
    QTest::newRow("the word") << 14 << 17;
    QTest::newRow("part of the word") << 15 << 16;
    QTest::newRow("from the line before") << 4 << 16;
    QTest::newRow("all") << 0 << 38;
}

// The field draws its selection over the text; a misspelt word's mark shows
// through it as it does without.
void TestSpellChecking::marksShowUnderASelection()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QTextEdit field;
    auto *highlighter = new SpellHighlighter(&field, wordList());
    field.show();
    field.activateWindow();
    field.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.setPlainText(QStringLiteral("the goal\nis a nwe car\nand a good price"));
    // The word is in the second paragraph, which a share may leave waiting.
    QTRY_VERIFY_WITH_TIMEOUT(!highlighter->hasPendingParagraphs(), 60000);
    const int word = int(field.toPlainText().indexOf(QStringLiteral("nwe")));
    QCOMPARE(SpellMarks::drawnWords(&field), QStringList{"nwe"});
    const int unselected = SpellMarks::redPixelsUnder(&field, word, 3);
    QVERIFY(unselected > 0);

    QTextCursor cursor(field.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    field.setTextCursor(cursor);
    const int selected = SpellMarks::redPixelsUnder(&field, word, 3);
    QVERIFY2(selected * 2 >= unselected,
             qPrintable(QStringLiteral("%1 red pixels selected, %2 not").arg(selected).arg(unselected)));
    // Nor does the focus, which changes the selection's colours, hide them.
    field.clearFocus();
    QVERIFY(SpellMarks::redPixelsUnder(&field, word, 3) * 2 >= unselected);
    // A read-only field shows none, selected or not.
    field.setReadOnly(true);
    QCOMPARE(SpellMarks::redPixelsUnder(&field, word, 3), 0);
}

void TestSpellChecking::marksLieUnderTheirWordsInTables_data()
{
    // What the user types in the empty field, then pastes after it.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    // Whether the view is then scrolled to the end of the text.
    QTest::addColumn<bool>("toEnd");
    // The marked words in view.
    QTest::addColumn<QStringList>("drawn");

    const QString twoCells = QStringLiteral("<table><tr><td>the goal</td><td>zqxvbnm</td></tr></table>");
    // Far more rows than a view of any font shows.
    constexpr int tallTable = 120;

    QTest::newRow("a cell after one of known words") << "" << twoCells << false << QStringList{"zqxvbnm"};
    QTest::newRow("a paragraph and a table pasted after a line")
        << "the goal\n" << QStringLiteral("<p>a car</p>") + twoCells << false << QStringList{"zqxvbnm"};
    QTest::newRow("a paragraph and a table pasted in a line")
        << "the goal " << QStringLiteral("<p>a car</p>") + twoCells << false << QStringList{"zqxvbnm"};
    QTest::newRow("text before and after the table")
        << "" << "<p>a gaol</p><table><tr><td>a good car</td><td>the nwe price</td></tr></table><p>and the rpice</p>"
        << false << QStringList{"gaol", "nwe", "rpice"};
    QTest::newRow("text between tables")
        << "" << "<table><tr><td>the nwe car</td></tr></table><p>the gaol</p>"
                 "<table><tr><td>good</td><td>a rpice</td></tr></table>"
        << false << QStringList{"nwe", "gaol", "rpice"};
    QTest::newRow("a cell of several paragraphs beside one")
        << "" << "<table><tr><td><p>the</p><p>goal</p><p>is a</p><p>car</p></td><td>zqxvbnm</td></tr>"
                 "<tr><td>a nwe car</td><td>good</td></tr></table>"
        << false << QStringList{"zqxvbnm", "nwe"};
    QTest::newRow("a table in a cell")
        << "" << "<table><tr><td>the goal</td><td><table><tr><td>car</td><td>zqxvbnm</td></tr></table>"
                 "and a rpice</td></tr></table>"
        << false << QStringList{"zqxvbnm", "rpice"};
    QTest::newRow("a table taller than the view, at its end")
        << "the gaol\n" << tableEndingWith(tallTable, QStringLiteral("the car"), QStringLiteral("zqxvbnm"))
        << true << QStringList{"zqxvbnm"};
    QTest::newRow("a table taller than the view, then text, at its end")
        << "the gaol\n"
        << tableEndingWith(tallTable, QStringLiteral("the car"), QStringLiteral("zqxvbnm"))
               + QStringLiteral("<p>the rpice</p>")
        << true << QStringList{"zqxvbnm", "rpice"};
    QTest::newRow("a table floating beside text, taller than it, at its end")
        << "" << QStringLiteral("<p>the gaol</p>")
                     + tableEndingWith(tallTable, QStringLiteral("the car"), QStringLiteral("zqxvbnm"))
                           .replace(QStringLiteral("<table>"), QStringLiteral("<table style=\"float: right\">"))
                     + QStringLiteral("<p>a good car</p>")
        << true << QStringList{"zqxvbnm"};
}

// Styled text pasted into a field brings its tables along: a misspelt word in
// a table is marked under the word, wherever the table's cells put it, and
// nothing else is.
void TestSpellChecking::marksLieUnderTheirWordsInTables()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(bool, toEnd);
    QFETCH(QStringList, drawn);
    QTextEdit field;
    auto *highlighter = new SpellHighlighter(&field, wordList());
    field.show();
    field.activateWindow();
    field.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    typeInto(&field, typed);
    pasteInto(&field, pasted);
    QVERIFY(!field.document()->rootFrame()->childFrames().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!highlighter->hasPendingParagraphs(), 60000);
    if (toEnd) {
        QTest::keyClick(field.verticalScrollBar(), Qt::Key_End);
        // The row tests what it says only if the start of the text is out of
        // view.
        QVERIFY(field.verticalScrollBar()->value() > field.viewport()->height());
    }

    QCOMPARE(SpellMarks::drawnWords(&field), drawn);
    const RedInView red = redInView(&field);
    QVERIFY2(red.fewestUnderAPiece > 0, "a word drawn marked has no red under it");
    QCOMPARE(red.elsewhere, 0);
}

void TestSpellChecking::marksLieUnderWordsOfEitherDirection_data()
{
    // What is pasted in the empty field.
    QTest::addColumn<QString>("pasted");
    // Whether the field's lines are made narrower than the longest marked
    // word, which then breaks over lines.
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<QStringList>("drawn");

    // Hebrew is written right to left; "שלום" and "עולם" are known words.
    const QString hebrew = QStringLiteral("עברית");
    const QString longHebrew = hebrew.repeated(8);
    const QString longLatin = QStringLiteral("zqxvbnm").repeated(6);

    QTest::newRow("right to left at the end of a left-to-right line")
        << "<p>the goal עברית</p>" << false << QStringList{hebrew};
    QTest::newRow("right to left in the middle of a left-to-right line")
        << "<p>the עברית goal</p>" << false << QStringList{hebrew};
    QTest::newRow("right to left at the start of a left-to-right line")
        << "<p dir=\"ltr\">עברית the goal</p>" << false << QStringList{hebrew};
    QTest::newRow("left to right at the end of a right-to-left line")
        << "<p>שלום עולם zqxvbnm</p>" << false << QStringList{"zqxvbnm"};
    QTest::newRow("left to right in the middle of a right-to-left line")
        << "<p>שלום zqxvbnm עולם</p>" << false << QStringList{"zqxvbnm"};
    QTest::newRow("left to right at the start of a right-to-left line")
        << "<p dir=\"rtl\">zqxvbnm שלום עולם</p>" << false << QStringList{"zqxvbnm"};
    QTest::newRow("right to left at the end of a right-to-left line")
        << "<p>שלום the goal עברית</p>" << false << QStringList{hebrew};
    QTest::newRow("several runs of each direction in a left-to-right line")
        << "<p>the שלום עברית car zqxvbnm עולם מילה</p>" << false
        << QStringList{hebrew, "zqxvbnm", QStringLiteral("מילה")};
    QTest::newRow("several runs of each direction in a right-to-left line")
        << "<p>שלום zqxvbnm the עולם עברית a nwe</p>" << false << QStringList{"zqxvbnm", hebrew, "nwe"};
    QTest::newRow("at the ends of lines in cells")
        << "<table><tr><td>the goal עברית</td><td>שלום עולם zqxvbnm</td></tr></table>" << false
        << QStringList{hebrew, "zqxvbnm"};
    QTest::newRow("at the starts of lines in cells")
        << "<table><tr><td><p dir=\"ltr\">עברית the goal</p></td>"
           "<td><p dir=\"rtl\">zqxvbnm שלום עולם</p></td></tr></table>"
        << false << QStringList{hebrew, "zqxvbnm"};
    QTest::newRow("right to left over two left-to-right lines")
        << QStringLiteral("<p>the goal %1</p>").arg(longHebrew) << true << QStringList{longHebrew};
    QTest::newRow("left to right over two right-to-left lines")
        << QStringLiteral("<p>שלום עולם %1</p>").arg(longLatin) << true << QStringList{longLatin};
    QTest::newRow("right to left over two lines in a cell")
        << QStringLiteral("<table><tr><td>the goal %1</td></tr></table>").arg(longHebrew) << true
        << QStringList{longHebrew};
}

// A misspelt word is marked under its glyphs, whichever way it and its line
// are written and wherever on the line it is, and nothing else is.
void TestSpellChecking::marksLieUnderWordsOfEitherDirection()
{
    QFETCH(QString, pasted);
    QFETCH(bool, narrow);
    QFETCH(QStringList, drawn);
    QTextEdit field;
    auto *highlighter = new SpellHighlighter(&field, wordList());
    if (narrow) {
        qreal longest = 0;
        for (const QString &word : drawn)
            longest = std::max(longest, QFontMetricsF(field.font()).horizontalAdvance(word));
        field.setLineWrapMode(QTextEdit::FixedPixelWidth);
        field.setLineWrapColumnOrWidth(int(longest * 2 / 3));
    }
    field.show();
    field.activateWindow();
    field.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    pasteInto(&field, pasted);
    QTRY_VERIFY_WITH_TIMEOUT(!highlighter->hasPendingParagraphs(), 60000);

    QCOMPARE(SpellMarks::drawnWords(&field), drawn);
    if (narrow) {
        // The row tests what it says only if a word breaks over lines.
        const QList<SpellHighlighter::Mark> shown = SpellHighlighter::of(&field)->marksInView();
        QVERIFY(std::any_of(shown.cbegin(), shown.cend(), [&field](const SpellHighlighter::Mark &mark) {
            return SpellMarks::placesUnder(&field, mark.start, mark.length).size() > 1;
        }));
    }
    const RedInView red = redInView(&field);
    QVERIFY2(red.fewestUnderAPiece > 0, "a piece of a word drawn marked has no red under it");
    QCOMPARE(red.elsewhere, 0);
}

void TestSpellChecking::marksInViewOfLargeTables_data()
{
    QTest::addColumn<QString>("pasted");
    // The marked word the caret goes to, and with it the view; the end of
    // the text if none.
    QTest::addColumn<QString>("caretAt");

    // Far more rows than a view of any font shows.
    constexpr int rows = 600;
    const auto twoCells = [](int row) {
        return QStringLiteral("<td>the %1</td><td>a good car</td>").arg(madeUpWord(row));
    };
    const QString table = tableOf(rows, twoCells);
    const QString before = QStringLiteral("<p>the goal</p>");
    const QString after = QStringLiteral("<p>a car</p>");

    QTest::newRow("at its start") << before + table + after << madeUpWord(0);
    QTest::newRow("at its middle") << before + table + after << madeUpWord(rows / 2);
    QTest::newRow("at its end") << before + table + after << madeUpWord(rows - 1);
    QString paragraphs;
    for (int paragraph = 0; paragraph < 60; ++paragraph)
        paragraphs += QStringLiteral("<p>a %1 car</p>").arg(madeUpWord(rows + paragraph));
    QTest::newRow("in the paragraphs after it") << before + table + paragraphs << QString();
    QTest::newRow("a table in its middle row's cell")
        << before
               + tableOf(rows,
                         [&](int row) {
                             return row != rows / 2 ? twoCells(row)
                                                    : QStringLiteral("<td>the car</td><td>a good car")
                                                          + tableOf(5, [&](int inner) {
                                                                return QStringLiteral("<td>the %1</td>")
                                                                    .arg(madeUpWord(rows + inner));
                                                            }) + QStringLiteral("and a %1</td>").arg(madeUpWord(rows + 5));
                         })
               + after
        << madeUpWord(rows + 2);
    QTest::newRow("rows of different heights")
        << before + tableOf(rows, [](int row) {
               return row % 3 == 0 ? QStringLiteral("<td>the car</td><td><p>a</p><p>%1</p><p>good</p><p>car</p></td>")
                                         .arg(madeUpWord(row))
                                   : QStringLiteral("<td>the %1</td><td>car</td>").arg(madeUpWord(row));
           }) + after
        << madeUpWord(rows / 2);
    QTest::newRow("cells low in tall rows")
        << before + tableOf(rows, [](int row) {
               return QStringLiteral("<td><p>the</p><p>good</p><p>car</p></td><td valign=\"%1\">a %2</td>")
                   .arg(row % 2 == 0 ? QStringLiteral("bottom") : QStringLiteral("middle"), madeUpWord(row));
           }) + after
        << madeUpWord(rows / 2);
    // Rows whose first cells reach down from rows above, some of them all
    // under cells from above.
    QTest::newRow("cells over several rows and columns")
        << before + tableOf(rows, [](int row) {
               switch (row % 6) {
               case 0:
                   return QStringLiteral("<td rowspan=\"4\">the %1</td><td rowspan=\"3\" colspan=\"2\">a car</td>")
                       .arg(madeUpWord(row));
               case 3:
                   return QStringLiteral("<td>a %1</td><td>car</td>").arg(madeUpWord(row));
               case 4:
                   return QStringLiteral("<td colspan=\"3\">the good %1</td>").arg(madeUpWord(row));
               case 5:
                   return QStringLiteral("<td>the</td><td>a %1</td><td>car</td>").arg(madeUpWord(row));
               default:
                   return QString();
               }
           }) + after
        << madeUpWord(rows / 2);
    // The word of a cell over four rows lies level with the last of them.
    QTest::newRow("a word low in a cell over several rows")
        << before + tableOf(rows, [](int row) {
               return row % 4 == 0 ? QStringLiteral("<td rowspan=\"4\"><p>the</p><p>good</p><p>car</p><p>the</p>"
                                                    "<p>good</p><p>car</p><p>a %1</p></td><td>the car</td>")
                                         .arg(madeUpWord(row))
                                   : QStringLiteral("<td>a good car</td>");
           }) + after
        << madeUpWord(rows / 2);
    QTest::newRow("a table beside the text, at its middle")
        << before + tableOf(rows, twoCells, QStringLiteral(" style=\"float: right\"")) + after
        << madeUpWord(rows / 2);
    QTest::newRow("in a table's cell, at its middle")
        << before + QStringLiteral("<table><tr><td><p>the goal</p>") + table
               + QStringLiteral("<p>a car</p></td><td>good</td></tr></table>") + after
        << madeUpWord(rows / 2);
    QString cellParagraphs;
    for (int paragraph = 0; paragraph < rows; ++paragraph)
        cellParagraphs += QStringLiteral("<p>a %1 car</p>").arg(madeUpWord(paragraph));
    QTest::newRow("a cell of many paragraphs, at its middle")
        << before + QStringLiteral("<table><tr><td>the car</td><td>") + cellParagraphs
               + QStringLiteral("</td></tr></table>") + after
        << madeUpWord(rows / 2);
}

// The marks of the paragraphs in view are found, and drawn, wherever the view
// is in a table far taller than it, whatever its rows and cells hold.
void TestSpellChecking::marksInViewOfLargeTables()
{
    QFETCH(QString, pasted);
    QFETCH(QString, caretAt);
    QTextEdit field;
    auto *highlighter = new SpellHighlighter(&field, wordList());
    field.show();
    field.activateWindow();
    field.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    pasteInto(&field, pasted);
    QTRY_VERIFY_WITH_TIMEOUT(!highlighter->hasPendingParagraphs(), 60000);
    QTextCursor caret(field.document());
    if (caretAt.isEmpty())
        caret.movePosition(QTextCursor::End);
    else
        caret = field.document()->find(caretAt, 0, QTextDocument::FindWholeWords);
    QVERIFY(!caret.isNull());
    // A selection would draw the word in other colours.
    caret.clearSelection();
    field.setTextCursor(caret);
    field.ensureCursorVisible();
    // The row tests what it says only if most of the text is out of view.
    QVERIFY(field.verticalScrollBar()->maximum() > 4 * field.viewport()->height());

    const QStringList drawn = SpellMarks::drawnWords(&field);
    if (!caretAt.isEmpty())
        QVERIFY2(drawn.contains(caretAt), qPrintable(drawn.join(QLatin1Char(' '))));
    QCOMPARE(drawn, wordsCrossingTheView(&field));
    const RedInView red = redInView(&field);
    QVERIFY2(red.fewestUnderAPiece > 0, "a word drawn marked has no red under it");
    QCOMPARE(red.elsewhere, 0);
}

void TestSpellChecking::marksInRowsBelowACellOfATable_data()
{
    // A cell that holds only a table, the cell beside it, and the cells of
    // the rows below them, each with an unknown word of its own.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("beside");

    const auto knownRow = [](int) { return QStringLiteral("<td>the car</td><td>a good route</td>"); };
    QTest::newRow("a table") << tableOf(12, knownRow) << "the goal";
    QTest::newRow("a table beside a taller cell")
        << tableOf(12, knownRow) << QStringLiteral("<p>the goal</p>").repeated(30);
    // Qt keeps the line of the empty paragraph after a floating table under
    // the table, far lower than the paragraph's place.
    QTest::newRow("a table floating in it")
        << tableOf(12, knownRow, QStringLiteral(" width=\"100%\" style=\"float: left\"")) << "the goal";
}

// The rows below a row whose cell holds only a table within the table, in
// view under it, have their marks drawn, the row's top out of view.
void TestSpellChecking::marksInRowsBelowACellOfATable()
{
    QFETCH(QString, cell);
    QFETCH(QString, beside);
    constexpr int rowsBelow = 30;
    const QString html =
        QStringLiteral("<p>the goal</p>")
        + tableOf(rowsBelow + 1, [&](int row) {
              return row == 0 ? QStringLiteral("<td>%1</td><td valign=\"bottom\">%2</td>").arg(cell, beside)
                              : QStringLiteral("<td>a %1</td><td>the car</td>").arg(madeUpWord(row));
          }, QStringLiteral(" border=\"1\" width=\"100%\""));
    QTextEdit field;
    QVERIFY(showCheckedAndLaidOut(field, html));
    // The view starts below the top of the row, in its cell's table, and
    // reaches down into the rows below it.
    const QTextBlock below = field.document()->find(madeUpWord(1), 0, QTextDocument::FindWholeWords).block();
    const qreal belowTop = field.document()->documentLayout()->blockBoundingRect(below).top();
    QScrollBar *scrollBar = field.verticalScrollBar();
    scrollBar->setValue(int(belowTop) - field.viewport()->height() / 2);
    QVERIFY(scrollBar->value() > 0);

    const QStringList drawn = SpellMarks::drawnWords(&field);
    QVERIFY2(drawn.contains(madeUpWord(1)), qPrintable(drawn.join(QLatin1Char(' '))));
    QCOMPARE(drawn, wordsCrossingTheView(&field));
}

void TestSpellChecking::marksInViewOfRandomTablesWithinTables_data()
{
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : Seeds::chosen("BRV_SPELLING_TABLE_SEEDS", {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}))
        QTest::addRow("seed %u", seed) << seed;
}

// Random documents of tables within tables, scrolled through whole and to
// where a marked line's top or bottom lies on the view's edge: the marks the
// field draws in each view are those of every laid-out paragraph, wherever
// the document's layout places it, whose lines cross the view, each once.
void TestSpellChecking::marksInViewOfRandomTablesWithinTables()
{
    QFETCH(quint32, seed);
    const QString html = RandomTablesHtml(seed).document();
    QTextEdit field;
    QVERIFY(showCheckedAndLaidOut(field, html));
    QScrollBar *scrollBar = field.verticalScrollBar();
    QList<int> tops;
    for (int top = 0; top < scrollBar->maximum() + scrollBar->pageStep() / 4; top += scrollBar->pageStep() / 4)
        tops << std::min(top, scrollBar->maximum());
    const QList<PlacedMark> placed = placedMarks(field.document());
    // The edges in any order, so that the view comes to each from above and
    // from below.
    QList<int> edges = viewsAtTheEdgesOf(placed, field.viewport()->height());
    std::shuffle(edges.begin(), edges.end(), QRandomGenerator(seed));
    tops += edges;
    int marked = 0;
    for (const int top : std::as_const(tops)) {
        if (top < 0 || top > scrollBar->maximum())
            continue;
        scrollBar->setValue(top);
        const QRectF view = QRectF(field.viewport()->rect().translated(0, scrollBar->value()));
        const QList<SpellHighlighter::Mark> shown = SpellHighlighter::of(&field)->marksInView();
        const QList<SpellHighlighter::Mark> crossing = marksCrossing(placed, view);
        if (shown != crossing)
            QFAIL(qPrintable(QStringLiteral("the view from %1 to %2 shows [%3] instead of [%4]; the document: %5")
                                 .arg(view.top())
                                 .arg(view.bottom())
                                 .arg(describedMarks(field.document(), shown),
                                      describedMarks(field.document(), crossing), html)));
        marked += int(!shown.isEmpty());
    }
    QVERIFY(marked > 0);
}

void TestSpellChecking::paragraphsMarkedAfterTheFieldWasDrawnAreDrawnAgain_data()
{
    QTest::addColumn<QString>("pasted");

    QTest::newRow("plain paragraphs") << "<p>the goal</p><p>a car</p><p>the zqxvbnm</p>";
    QTest::newRow("a cell after one of known words")
        << "<p>the goal</p><p>a car</p><table><tr><td>the goal</td><td>zqxvbnm</td></tr></table>";
    QTest::newRow("a table in a cell")
        << "<p>the goal</p><p>a car</p><table><tr><td>the goal</td><td><table><tr><td>car</td>"
           "<td>zqxvbnm</td></tr></table></td></tr></table>";
    QTest::newRow("text after a table")
        << "<p>the goal</p><p>a car</p><table><tr><td>the goal</td></tr></table><p>the zqxvbnm</p>";
}

// A checker that spends a share on each word leaves the paragraphs of a paste
// after the first to be checked once the field has drawn it; one that gets its
// marks then has the field draw again all that its marks cover, in a table as
// elsewhere.
void TestSpellChecking::paragraphsMarkedAfterTheFieldWasDrawnAreDrawnAgain()
{
    QFETCH(QString, pasted);
    QTextEdit field;
    auto *highlighter = new SpellHighlighter(&field, std::make_shared<SlowWordList>());
    field.show();
    field.activateWindow();
    field.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    PaintedArea painted(field.viewport());

    pasteInto(&field, pasted);
    QVERIFY(highlighter->hasPendingParagraphs());
    // A turn at a time, so that no share runs past the one that draws it.
    QElapsedTimer clock;
    clock.start();
    while (painted.area.isEmpty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents();
    QVERIFY(!painted.area.isEmpty());
    // The row tests what it says only if the word is marked after that.
    QCOMPARE(SpellMarks::markedWords(field.document()), QStringList());
    painted.area = QRegion();

    QTRY_VERIFY_WITH_TIMEOUT(!highlighter->hasPendingParagraphs(), 60000);
    QCOMPARE(SpellMarks::markedWords(field.document()), QStringList{"zqxvbnm"});
    const int word = int(field.document()->toRawText().indexOf(QStringLiteral("zqxvbnm")));
    const QRegion under = SpellMarks::placeUnder(&field, word, 7);
    QTRY_VERIFY(under.subtracted(painted.area).isEmpty());
}

// The program's checker remembers its verdicts: a text that holds a word many
// times has it looked up once.
void TestSpellChecking::sharedCheckerLooksEachWordUpOnce()
{
    auto words = wordList();
    SpellChecker::setShared(words);
    const auto forget = qScopeGuard([] { SpellChecker::setShared(nullptr); });
    QTextEdit field;
    auto *highlighter = new SpellHighlighter(&field, SpellChecker::shared());
    field.setPlainText(QStringLiteral("the gaol is\n").repeated(3000));
    QTRY_VERIFY_WITH_TIMEOUT(!highlighter->hasPendingParagraphs(), 60000);
    QCOMPARE(SpellMarks::markedWords(field.document()), QStringList(3000, QStringLiteral("gaol")));
    QCOMPARE(words->questions(), qint64(3));
}

QTEST_MAIN(TestSpellChecking)
#include "tst_spellchecking.moc"
