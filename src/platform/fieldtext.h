#pragma once

#include <QString>

class QTextCursor;
class QTextDocument;
class QTextEdit;

// How much of a text a text field shows. Qt lays out again, on every change,
// the whole paragraph that changed, in time that grows with the paragraph's
// length and with the square of the longest stretch in it that offers no place
// to break a line; the other paragraphs it lays out once, a piece at a time.
// A text whose paragraphs and stretches keep within these bounds is shown and
// edited quickly whatever its length; one that goes past them would hold the
// program up for minutes and take gigabytes.
namespace FieldText {

// The most characters of one paragraph.
constexpr qsizetype LongestParagraph = 50000;
// The most characters in a row with no place to break a line: no white space
// (other than a no-break space) and no other break that Unicode allows, as
// between ideographs or after a hyphen.
constexpr qsizetype LongestUnbrokenRun = 10000;

// A text is shown whole only while the count of its height (see
// FieldHeight) keeps within Qt's page at the field's narrowest width.

// The number of characters, from the start of the text, that a field shows
// when the text is opened in it: all of them, or, when a paragraph or an
// unbroken run goes past its bound, or the text's height at the field's
// narrowest width and in its font past FieldHeight::Most, those up to the
// place where it does.
qsizetype showableLength(const QString &text, const QTextDocument &field);

// Whether a field shows its document whole: true when no paragraph goes past
// a bound of its own, the count of the document's height keeps within
// FieldHeight::Most, and Qt's layout of it, where the field's is judged (see
// FieldLayout), does not lie past that bound. A field that holds its layout
// past the bounds keeps that count paragraph by paragraph, so that the
// answer costs little after each keystroke, whatever the length of the text.
bool showsWhole(const QTextDocument &document);
// The same, asked after a change of the characters from `from` on, as many
// as `length`.
bool showsWhole(const QTextDocument &document, int from, int length);

// How many characters of the field's text, as text() gives it, from its
// start, Qt's layout laid out within the bound in whole paragraphs and
// frames: all of them, unless the layout lies past it.
qsizetype laidOutLength(const QTextDocument &document);

// Where to cut the text of a field that shows a text in part, ending in
// `ending`, which Qt's layout has laid out past the bound all the same: the
// start of the first paragraph laid out past it, or of the one before where
// that paragraph holds nothing but the ending, so that the text left, with
// the ending after it, holds fewer paragraphs or fewer characters than it
// did. -1 where the layout is not past the bound, or the field shows nothing
// but the ending.
int cutPosition(const QTextDocument &document, const QString &ending);
// Replaces the field's text from `position` on with `ending`. After an edit
// of the user's the change joins that edit, so that one undo of the field's
// takes back both; otherwise it is no edit that the field's undo takes back.
void cutText(QTextEdit *field, int position, const QString &ending, bool afterEdit);

// Lays the field's text out on pages that end Qt's layout, judged past
// FieldHeight::Most by what Qt laid out (FieldLayout), and keeps the field
// from laying out a change that takes a paragraph past the bounds, as pasting or dropping megabytes of data would: the field lays out
// again only after the handlers already connected to its textChanged signal,
// which are to show such a text in part in its place, have run. Its text is
// counted at the narrowest the field is ever made, `narrowestWidth` pixels.
void holdLayoutPastBounds(QTextEdit *field, int narrowestWidth);

// A field keeps its text as paragraphs, and so would hand back every line
// break as a line feed and every no-break space as a plain one, as
// QTextEdit::toPlainText does. A text read from a file, typed or pasted must
// reach the document as it was, character for character: a field's text goes
// in and comes back out through the routines below. Each line break is kept
// with the paragraph it starts (see ParagraphBreaks), so that it is the same
// break whatever is edited around it; a break typed with Return or Enter
// takes the kind of the paragraph it is typed in.

// The field's text from `from` to `to` (the whole text by default), each line
// break as it went in. What it hands back always reads again as the same
// paragraphs: where a carriage return would be followed by a line feed of the
// next, empty paragraph, and so read as one break, the line feed is handed
// back as a carriage return and line feed. Reading costs about what
// QTextEdit::toPlainText does.
QString text(const QTextDocument &document, int from = 0, int to = -1);

// The field's text, as text() hands it on, once insert() has put `inserted`
// at the cursor in place of its selection, read without inserting it: a
// caller that finds the result too long to edit can show it otherwise before
// the field spends the time to take it in. A null string where the cursor's
// selection spans table cells.
QString textWithInsert(const QTextCursor &cursor, const QString &inserted);

// The text of the cursor's selection, as text() gives it: of a run of the
// text, that run; of a selection of table cells, the text of each cell
// highlighted (those a cut empties), in the order of the rows they begin in,
// each after the first following the break that begins it, as where a run
// goes from one cell into the next.
QString selectedText(const QTextCursor &selection);

// The text as other programs on this platform take it: every line break and
// separator (carriage return, carriage return and line feed, line and
// paragraph separator) a line feed, every other character as it is.
QString withLineFeeds(const QString &text);

// Replaces the field's text. After an edit of the user's the change joins
// that edit, so that one undo of the field's brings back the text from before
// it; otherwise the field's undo history starts anew, and the caret is put at
// the start, as QTextEdit::setPlainText does.
void setText(QTextEdit *field, const QString &text, bool afterEdit);

// Replaces the field's text as an edit of its own, which one undo of the
// field's takes back; in the field's own style, as setText shows it after an
// edit.
void replaceText(QTextEdit *field, const QString &text);

// Inserts the text at the cursor in place of its selection, as one edit.
void insert(QTextCursor &cursor, const QString &text);

// Inserts a new paragraph at the cursor in place of its selection, as Return
// and Enter do: it starts with the break that starts the paragraph the cursor
// is in, or, in the first paragraph, the text's first break; a line feed where
// the text holds none. Only a line feed, a carriage return and line feed, a
// carriage return or a paragraph separator is ever typed.
void insertParagraph(QTextCursor &cursor);

// Whether the text holds a character that a field takes as the end of a
// paragraph.
bool breaksParagraph(const QString &text);

} // namespace FieldText
