#pragma once

#include <QString>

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

// The number of characters, from the start of the text, that a field shows:
// all of them, or, when a paragraph or an unbroken run goes past its bound,
// those up to the place where it does.
qsizetype showableLength(const QString &text);

// Whether a field shows its document whole: true when the field's plain text
// (as QTextEdit::toPlainText hands it on) has a showable length of its whole
// size. Only paragraphs long enough to go past a bound are read, so the
// answer costs little after each keystroke, whatever the length of the text.
bool showsWhole(const QTextDocument &document);
// The same for the paragraphs that hold the characters from `from` on, as
// many as `length`.
bool showsWhole(const QTextDocument &document, int from, int length);

// Keeps the field from laying out a change that takes a paragraph past the
// bounds, as pasting or dropping megabytes of data would: the field lays out
// again only after the handlers already connected to its textChanged signal,
// which are to show such a text in part in its place, have run.
void holdLayoutPastBounds(QTextEdit *field);

} // namespace FieldText
