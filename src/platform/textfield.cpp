#include "textfield.h"

#include "elidedtext.h"
#include "fieldheight.h"
#include "fieldlayout.h"
#include "fieldmimedata.h"
#include "fieldtext.h"
#include "firstblockcharformatundo.h"
#include "layoutbounds.h"
#include "layoutfonts.h"
#include "lineselection.h"
#include "paragraphbreaks.h"
#include "pastereader.h"
#include "stylednesting.h"
#include "tablenesting.h"
#include "undokeys.h"

#include <QAbstractTextDocumentLayout>
#include <QHelpEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

// The text with a zero-width space after every `run` characters in a row
// with no white space among them, where a line may then break.
QString breakableRuns(const QString &text, qsizetype run)
{
    QString broken;
    qsizetype unbroken = 0;
    for (const QChar c : text) {
        if (unbroken == run && !c.isSpace() && !c.isLowSurrogate()) {
            broken += QChar(0x200B);
            unbroken = 0;
        }
        broken += c;
        unbroken = c.isSpace() ? 0 : unbroken + 1;
    }
    return broken;
}

const QString MarkdownFormat = QStringLiteral("text/markdown");
const QString QtRichTextFormat = QStringLiteral("application/x-qrichtext");

// The styled form of pasted data that Qt's own import takes, as it chooses
// it; none when the field is to take the data's text.
struct StyledData
{
    enum class Form { None, Html, Markdown };
    Form form = Form::None;
    QString text;
};

// Whether an input method's text is composing at the caret, shown in the
// caret's paragraph but not yet in the document.
bool composing(const QTextEdit &field)
{
    const QTextLayout *layout = field.textCursor().block().layout();
    return layout && !layout->preeditAreaText().isEmpty();
}

bool isModifier(int key)
{
    static const std::array modifiers{Qt::Key_Shift,      Qt::Key_Control, Qt::Key_Meta,    Qt::Key_Alt,
                                      Qt::Key_AltGr,      Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_ScrollLock,
                                      Qt::Key_Super_L,    Qt::Key_Super_R, Qt::Key_Hyper_L, Qt::Key_Hyper_R};
    return std::find(modifiers.begin(), modifiers.end(), key) != modifiers.end();
}

// The first of the data's formats that holds what was copied: the X11
// clipboard lists the names of its own requests (TARGETS and the like)
// among the formats, before those of the data.
QString firstFormat(const QMimeData &source)
{
    static const QStringList requests = {QStringLiteral("TARGETS"), QStringLiteral("MULTIPLE"),
                                         QStringLiteral("TIMESTAMP"), QStringLiteral("SAVE_TARGETS")};
    const QStringList formats = source.formats();
    for (const QString &format : formats) {
        if (!requests.contains(format))
            return format;
    }
    return QString();
}

// Markdown goes into every field, plain or styled, with what it brings: its
// tables and the HTML written in it. It is taken, as Qt takes it, when it is
// the data's first format.
StyledData styledData(const QMimeData &source, bool acceptsStyles)
{
    if (firstFormat(source) == MarkdownFormat)
        return {StyledData::Form::Markdown, QString::fromUtf8(source.data(MarkdownFormat))};
    if (!acceptsStyles)
        return {};
    if (source.hasFormat(QtRichTextFormat))
        return {StyledData::Form::Html, QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />")
                                            + QString::fromUtf8(source.data(QtRichTextFormat))};
    if (source.hasHtml())
        return {StyledData::Form::Html, source.html()};
    return {};
}

// The data as its text, at a cost linear in its length: HTML as what Qt's
// reading would show of it with the field's default style sheet, every word
// in order; markdown as it is written.
QString asText(const StyledData &data, const QTextDocument &shown)
{
    if (data.form == StyledData::Form::Markdown)
        return data.text;
    return StyledNesting::textOfHtml(data.text, shown.defaultStyleSheet());
}

// A pasted text this many times shorter than what the field holds is
// inserted without deciding first whether the field shows the result whole.
constexpr int DecidingShare = 8;

// The processor time allowed for each million characters: StyledReadingTime,
// unless a test set another.
std::chrono::milliseconds readingTime = TextField::StyledReadingTime;
std::chrono::milliseconds leastReadingTime = TextField::LeastReadingTime;

// How much processor time reading styled data of the length, and laying it
// out, may take before it comes in as its text: the time Qt spends on it
// rises with the length of ordinary documents too, and far faster than that
// on some.
std::chrono::milliseconds readingBound(qsizetype length)
{
    constexpr qint64 Million = 1'000'000;
    const std::chrono::milliseconds forLength(readingTime.count() * qint64(length) / Million);
    return std::max(leastReadingTime, forLength);
}

// The data read as Qt reads it, to go into the field at the cursor, when
// reading it and laying it out there ends within the bound; else nothing.
// The reading is done by the program's reading process, which is ended
// when its time is up.
std::optional<QTextDocumentFragment> readWithinBound(const TextField &field, PastedResources &resources,
                                                     const StyledData &data, const QTextCursor &at)
{
    // Text nested too deep to read cheaply is known to come in as its text
    // without a reading, which would only run out its time.
    const bool markdown = data.form == StyledData::Form::Markdown;
    const int depth = markdown ? StyledNesting::ofMarkdown(data.text) : StyledNesting::ofHtml(data.text);
    if (depth > StyledNesting::Deepest)
        return std::nullopt;
    PasteReading::Request request;
    request.form = markdown ? PasteReading::Request::Form::Markdown : PasteReading::Request::Form::Html;
    request.text = data.text;
    const QTextDocument &shown = *field.document();
    request.baseUrl = shown.baseUrl();
    request.defaultStyleSheet = shown.defaultStyleSheet();
    request.textWidth = shown.textWidth();
    request.font = shown.defaultFont();
    request.applicationFont = QGuiApplication::font();
    request.fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    request.tablesAround = std::min(TableNesting::tablesAround(at), TableNesting::Deepest);
    request.pictureRoom = resources.roomLeft();
    QTextDocumentFragment fragment;
    if (PasteReader::instance().read(request, readingBound(data.text.size()), fragment) != PasteReader::Outcome::Read)
        return std::nullopt;
    return fragment;
}

// Whether Qt lays the document out with a height below none, or any of the
// characters from `from`, as many as `length`, above its top.
bool drawnAboveTop(const QTextDocument &document, int from, int length)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    if (layout->documentSize().height() < 0)
        return true;
    const QTextBlock last = document.findBlock(from + length);
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        if (layout->blockBoundingRect(block).top() < 0)
            return true;
        if (block == last)
            break;
    }
    return false;
}

// Inserts the fragment at the cursor with every size it asks for within what
// the field's layout handles (see LayoutBounds). Qt lays out what an edit
// changed once the outermost edit block ends: the sizes are bounded within
// the insertion's own block, which a drop's holds too, so that the field
// never lays out what the fragment asked for, and one undo takes the whole
// paste back, the formats of the paragraph it went into among it.
void insertWithinBounds(QTextCursor &cursor, const QTextDocumentFragment &fragment)
{
    QTextDocument &document = *cursor.document();
    cursor.beginEditBlock();
    // What came in, told by the document's length: the cursor may be left
    // before a table it brought.
    const int from = cursor.selectionStart();
    const int kept = document.characterCount() - (cursor.selectionEnd() - from);
    const QTextCharFormat firstBefore = document.firstBlock().charFormat();
    cursor.insertFragment(fragment);
    const int length = document.characterCount() - kept;
    // Only formats past the bounds are looked for in what came in.
    if (LayoutBounds::holdsOversized(document) && LayoutBounds::oversizedIn(document, from, length))
        LayoutBounds::bound(document, from, length);
    // A fragment inserted at the start gives the first paragraph its formats;
    // Qt's undo would leave the character format, which typing then takes.
    const QTextCharFormat firstAfter = document.firstBlock().charFormat();
    if (firstAfter != firstBefore)
        document.appendUndoItem(new FirstBlockCharFormatUndo(document, firstBefore, firstAfter));
    cursor.endEditBlock();
    // Sizes less than none are drawn as Qt draws them, unless they take the
    // text above the field's top, where no one could see it: then they come
    // in as none, within the same step.
    if (LayoutBounds::belowZeroIn(document, from, length) && drawnAboveTop(document, from, length)) {
        cursor.joinPreviousEditBlock();
        LayoutBounds::raise(document, from, length);
        cursor.endEditBlock();
    }
}

} // namespace

TextField::TextField(QWidget *parent)
    : QTextEdit(parent)
{
    UndoKeys::watch(this);
    LayoutFonts::hold(document());
    // Qt's layout of the field's text always ends, whatever the text holds.
    FieldLayout::install(*document(), FieldHeight::Most);
}

bool TextField::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTextEdit::event(event);
    // Qt's text edit would show the tooltip itself, as markup where it looks
    // like markup; what it does with the event besides is its scroll area's.
    showToolTip(*static_cast<QHelpEvent *>(event));
    return QAbstractScrollArea::event(event);
}

void TextField::setStyledReadingTime(std::chrono::milliseconds time, std::chrono::milliseconds least)
{
    readingTime = time;
    leastReadingTime = least;
}

void TextField::changeEvent(QEvent *event)
{
    // Qt's text edit gives its document the field's font, and the document
    // lays its text out in the fonts that makes at once.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        LayoutFonts::holdWithDefaultFont(document(), font());
    QTextEdit::changeEvent(event);
}

void TextField::keyPressEvent(QKeyEvent *event)
{
    // Qt's text edit moves the caret by the lines laid out, which hold what
    // the input method is composing: a key that moves it there puts it at a
    // place the document's text does not reach, where the next edit breaks
    // the document. A key the input method lets through while it composes
    // ends the composing first, as a click does in Qt's text edit: the input
    // method is asked to commit its text, and what it leaves is dropped.
    if (!isModifier(event->key()) && composing(*this)) {
        QGuiApplication::inputMethod()->commit();
        if (composing(*this)) {
            QInputMethodEvent dropped;
            QTextEdit::inputMethodEvent(&dropped);
        }
    }
    if (LineSelection::keyPress(this, event, [this] { return createMimeDataFromSelection(); })) {
        event->accept();
        return;
    }
    if (isEditable() && event->matches(QKeySequence::InsertParagraphSeparator)) {
        QTextCursor cursor = textCursor();
        FieldText::insertParagraph(cursor);
        showCaret(cursor);
        event->accept();
        return;
    }
    // A paragraph separator or line break that comes as a character (from a
    // compose sequence, a character map or an input method's key) is kept as
    // that character, where Qt would make a paragraph of it as Return does.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (isEditable() && !command && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter
        && FieldText::breaksParagraph(event->text())) {
        insertAtCaret(event->text());
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TextField::inputMethodEvent(QInputMethodEvent *event)
{
    // Qt would end the paragraphs of committed text as the character before
    // the caret does; each break in it starts a paragraph as Return does.
    if (!isEditable() || !FieldText::breaksParagraph(event->commitString())) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (event->replacementLength() > 0) {
        const int at = cursor.position() + event->replacementStart();
        cursor.setPosition(at);
        cursor.setPosition(at + event->replacementLength(), QTextCursor::KeepAnchor);
    }
    const QString committed = event->commitString();
    const QStringView all(committed);
    qsizetype start = 0;
    for (qsizetype at = 0; at < all.size();) {
        if (const qsizetype length = ParagraphBreaks::lineBreakAt(all, at)) {
            FieldText::insert(cursor, all.sliced(start, at - start).toString());
            FieldText::insertParagraph(cursor);
            at = start = at + length;
        } else {
            ++at;
        }
    }
    FieldText::insert(cursor, all.sliced(start).toString());
    cursor.endEditBlock();
    showCaret(cursor);
    // What the input method is still composing is Qt's to show.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QTextEdit::inputMethodEvent(&composing);
    event->accept();
}

QMimeData *TextField::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    return new FieldMimeData(QTextDocumentFragment(selection), FieldText::selectedText(selection));
}

void TextField::insertFromMimeData(const QMimeData *source)
{
    // Every way in (paste by key or menu, middle click, drop) comes through
    // here, so this is the one place that keeps data without formats away.
    if (!source || source->formats().isEmpty() || !isEditable())
        return;
    // A copy from a field of the program's goes back in as the field held
    // it, into a styled field too: the styled forms of the same copy may
    // leave characters out (Qt's HTML of a paragraph that holds an object
    // replacement character is empty), and the document keeps only the text.
    const bool ownText = source->hasFormat(FieldMimeData::FieldTextFormat);
    if (!ownText) {
        const StyledData styled = styledData(*source, acceptRichText());
        if (styled.form != StyledData::Form::None) {
            QTextCursor cursor = textCursor();
            if (const auto read = readWithinBound(*this, m_resources, styled, cursor)) {
                // Read where it fits the tables around the cursor.
                insertWithinBounds(cursor, *read);
                m_resources.holdPictures(*document());
                showCaret(cursor);
            } else {
                insertPasted(asText(styled, *document()));
            }
            return;
        }
    }
    const QString text =
        ownText ? QString::fromUtf8(source->data(FieldMimeData::FieldTextFormat)) : source->text();
    if (!text.isEmpty())
        insertPasted(text);
}

QVariant TextField::loadResource(int type, const QUrl &name)
{
    return m_resources.load(type, name);
}

bool TextField::isEditable() const
{
    return textInteractionFlags() & Qt::TextEditable;
}

void TextField::insertAtCaret(const QString &text)
{
    QTextCursor cursor = textCursor();
    FieldText::insert(cursor, text);
    showCaret(cursor);
}

void TextField::setPastBoundsTaker(PastBoundsTaker taker)
{
    m_pastBoundsTaker = std::move(taker);
}

void TextField::insertPasted(const QString &text)
{
    // Deciding first reads all the field holds: worth it for a text past the
    // bounds by itself, or a large part of what the field holds, which would
    // cost far more to insert than to read. A small one goes in, and is
    // shown in part after, should it take the field past the bounds.
    const bool worthDeciding = m_pastBoundsTaker
                               && (FieldText::showableLength(text, *document()) < text.size()
                                   || text.size() >= document()->characterCount() / DecidingShare);
    if (worthDeciding) {
        const QString whole = FieldText::textWithInsert(textCursor(), text);
        const qsizetype shown = FieldText::showableLength(whole, *document());
        if (!whole.isNull() && shown < whole.size() && m_pastBoundsTaker(whole, shown))
            return;
    }
    insertAtCaret(text);
}

void TextField::showCaret(const QTextCursor &cursor)
{
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TextField::showToolTip(const QHelpEvent &event)
{
    // Where, for whom and when Qt's text edit shows a tooltip: for the
    // character at the event's place, at the mouse, over the viewport, none
    // in a field that takes no interaction, and nothing done where the
    // character has none.
    if (textInteractionFlags() == Qt::NoTextInteraction)
        return;
    const QString whole = cursorForPosition(event.pos()).charFormat().toolTip();
    if (whole.isEmpty())
        return;
    // The tooltip's label lays out all it is given before it shows, and a
    // tooltip of pasted text may be of any length: hundreds of thousands of
    // lines take it so long that the window freezes. It is given the start
    // of the text, as much as a tooltip can show, cut before it is escaped.
    QString tip = ElidedText::excerpt(whole, ToolTipLength, ToolTipLines);
    // The tooltip's label reads what looks like markup as markup; such a
    // tooltip goes to it escaped, its spaces and lines kept, its lines
    // wrapped where they are wider than a tooltip, and long runs without a
    // space given places to break, so that it keeps within the screen. So
    // does a tooltip with such a run. Any other goes as it is, and shows as
    // it did; the start of a tooltip that does not look like markup does not
    // look like it either.
    const QString breakable = breakableRuns(tip, ToolTipRun);
    if (Qt::mightBeRichText(whole) || breakable.size() != tip.size())
        tip = QStringLiteral("<p style=\"white-space: pre-wrap\">") + breakable.toHtmlEscaped() + QStringLiteral("</p>");
    QToolTip::showText(event.globalPos(), tip, viewport());
}
