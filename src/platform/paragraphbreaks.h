#pragma once

#include <QObject>
#include <QString>
#include <QTextCursor>

#include <vector>

class QTextBlock;
class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

// The line break that begins each paragraph of a text field, as the text that
// went in had it: a line feed, a carriage return and line feed, a carriage
// return, a paragraph separator.
//
// The break is kept twice. The separator Qt puts between two paragraphs holds
// it in its character format: that character stays with its break whatever is
// edited around it, and goes when the break is deleted, so it is the break's
// true record. Reading it costs a search of the document for each paragraph,
// so the paragraph's own block format holds a copy, which is read in constant
// time. The copy goes astray only where Qt deletes a paragraph's text and the
// break after it (a removal from a paragraph's start into a later one): Qt then
// keeps the later paragraph's block format for what is left, and with it the
// wrong break. The keeper follows every change of the document and, before it
// answers, compares the copies in what changed with their records; a copy found
// astray is not used, and its record answers for it.
class ParagraphBreaks final : public QObject
{
    Q_OBJECT

public:
    // The document's keeper, made the first time a break is given to the
    // document; none for a document that was never given one.
    static ParagraphBreaks *of(const QTextDocument &document);
    static ParagraphBreaks &attach(QTextDocument *document);

    // The formats for a paragraph that starts with the break and for the
    // separator before it; an empty break clears it from both.
    static QTextBlockFormat withBreak(QTextBlockFormat format, const QString &lineBreak);
    static QTextCharFormat separatorWithBreak(QTextCharFormat format, const QString &lineBreak);

    // The break that begins the paragraph; empty for the first paragraph and
    // for one that came without a break of its own.
    QString lineBreakOf(const QTextBlock &block) const;

    // The positions, in order, of the paragraphs whose block format does not
    // hold their break: lineBreakOf answers for them from their separator.
    std::vector<int> astray() const;

    // Compares the copies in what changed since the last answer with their
    // records, as every answer does first.
    void settle() const;
    // Takes what changed since the last answer to hold every break in both
    // places, as after a routine that writes each break so has made all of
    // that change; saves comparing them after a long text has gone in.
    void trustChanges();

    // The break that the separator before the paragraph records, and the one
    // its block format holds: empty where none is held.
    static QString recordedBreak(const QTextBlock &block);
    static QString copiedBreak(const QTextBlock &block);

    // Whether the character ends a paragraph as a field takes it in: a line
    // feed, a carriage return, a paragraph separator, or one of the marks Qt
    // keeps at the start and end of a frame.
    static bool endsParagraph(QChar c);
    // The number of characters of the break at `at`: two for a carriage
    // return and line feed, which is one break, one for any other character
    // that ends a paragraph, none for the rest.
    static qsizetype lineBreakAt(QStringView text, qsizetype at);

private:
    explicit ParagraphBreaks(QTextDocument *document);

    void noteChange(int from, int added);
    void sortAstray() const;

    QTextDocument *m_document;
    // Where the document changed since the copies were last compared.
    mutable QTextCursor m_changedFrom;
    mutable QTextCursor m_changedTo;
    mutable bool m_changed = false;
    // The paragraphs whose copies were found astray, in order.
    mutable std::vector<QTextCursor> m_astray;
};
