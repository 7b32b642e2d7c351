#pragma once

#include <QString>
#include <QStringView>
#include <QTextDocumentFragment>

class QTextDocument;

// How deep the elements of styled text lie within each other, and styled
// text read only as deep as reading it stays cheap. Qt's reading of HTML
// costs each element the depth it lies at, more than once, so a nesting
// thousands deep takes seconds to minutes (1x1 tables 5,000 deep some 8 s,
// 20,000 deep past 400 s), wherever the data came from. Styled text nested
// deeper than Deepest is therefore never handed to Qt's reading: it comes in
// as its text, every word of it in order, without its styles.
//
// The depth is found by a scan linear in the text's length that reads tags
// where Qt's reading of HTML reads them (comments, declarations, quoted
// attributes holding '>', tags closed by '/', elements that hold nothing, the
// contents of scripts and styles, which Qt reads as tags too) and nests them
// as it does: a paragraph or list item closes the one it would lie in, a cell
// its row's open cell, a closing tag every element it closes, one that closes
// nothing is passed over, and one of a line break, rule, picture or meta
// element right after one closes the element begun in its place. Where Qt
// would nest an element, so does the scan, so that it may count deeper than
// Qt nests but not shallower.
//
// An element that HTML has hold nothing is read as holding nothing. Qt's
// reading of HTML takes a <link> tag not closed by '/' to hold everything
// after it, hidden, up to the end of what the link lies in (a page's body,
// so every word after it is lost): the HTML fromHtml hands to Qt has such
// tags closed by '/', found by the same scan, so that a link holds nothing
// there either and a closing </link> closes nothing.
class StyledNesting
{
public:
    // The deepest nesting of elements styled text comes in with: read as
    // HTML at this depth, 1x1 tables, lists, spans, divisions, fonts and
    // quotes each take well under a tenth of a second. Deeper text comes in
    // as its text at once, where handing it to the reading process would
    // only run out its time.
    static constexpr int Deepest = 1000;

    // How many elements the deepest place of the HTML lies within, as Qt's
    // reading of HTML nests them once fromHtml has ended its links (the cells
    // of a table lie in a row within the table).
    static int ofHtml(QStringView html);

    // How deep markdown nests: the HTML in it counted as ofHtml counts it
    // (its links as Qt reads them, holding what follows), outside its code
    // blocks between fences and its code spans, and the quotes and list
    // items one line opens.
    static int ofMarkdown(QStringView markdown);

    // What Qt's reading of the HTML, its links ended as fromHtml ends them,
    // would show of it, as plain text without styles: its text with its
    // entities read, without what lies in styles, scripts and the like, each
    // paragraph, cell and line break ended or separated by a line feed where
    // Qt's reading begins a paragraph or breaks a line, and a space where it
    // shows a picture between words. Where Qt's versions begin paragraphs
    // differently, it follows the Qt the program runs on, which it asks once
    // how it reads a little HTML. Costs time linear in the HTML's length,
    // and no more than the text's length to take in.
    //
    // Text whose spaces Qt's reading may keep (preformatted, or styled by a
    // style, a style sheet in the HTML or the default style sheet given to
    // keep them) keeps them, and its line ends; text whose line ends alone
    // it may keep (pre-line) keeps those: where the scan cannot tell
    // whether a rule applies, it keeps them, so that the text may break
    // where Qt's reading does not, but never runs together words that Qt's
    // reading shows apart. Qt's reading reads no style sheet the HTML
    // links to or imports: the resources handed to fromHtml read none.
    //
    // Cells that span rows or columns are laid out as Qt's reading lays them
    // out, at a cost of the table's rows times its columns, as far as the
    // HTML's length pays for: a table past that (rows of a few characters
    // each whose cells span thousands of rows or columns) is laid out as if
    // no cell spanned another, and there the text may show words in another
    // order than Qt's reading, which takes far longer over such a table than
    // the scan over the whole HTML.
    //
    // A closing tag of a line break, rule, picture or meta element right
    // after one, where the elements the first lay in were closed since
    // (by closing tags, or by a start tag that took the place of the text
    // after it), has Qt's reading go back into them: so does the scan, as
    // far as the HTML's length pays for (an element gone back into once for
    // each of its characters), but not into a table Qt shows that ended
    // there, whose text the scan has laid out: there the text may show
    // words that Qt's reading hides, or show them in another order.
    static QString textOfHtml(QStringView html, QStringView defaultStyleSheet = {});

    // The HTML as Qt reads it, with the resources given and its links
    // ended where they start, when it nests no deeper than Deepest; else its
    // text. What else makes Qt's reading costly (style sheets over deep
    // nesting, thousands of pictures in a paragraph) is for the caller to
    // bound: see TextField.
    static QTextDocumentFragment fromHtml(const QString &html, const QTextDocument *resources);

    // The markdown as Qt reads it when it nests no deeper than Deepest, read
    // into the document given, whose text it replaces: Qt asks the document
    // it reads markdown into for what the HTML in the markdown names, and a
    // document of no one's reads named files itself. Else as plain text,
    // character for character.
    static QTextDocumentFragment fromMarkdown(const QString &markdown, QTextDocument *reading);
};
