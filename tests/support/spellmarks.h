#pragma once

#include "spellhighlighter.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>

// What a text field marks as misspelt.
namespace SpellMarks {

// The marked words, paragraph by paragraph, in order, whether in view or not.
inline QStringList markedWords(const QTextDocument *document)
{
    QStringList words;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (const SpellHighlighter::Mark &mark : SpellHighlighter::marks(block))
            words << block.text().mid(mark.start, mark.length);
    }
    return words;
}

// The words the field draws under the spell-check underline: those of the
// paragraphs in view.
inline QStringList drawnWords(const QTextEdit *field)
{
    QStringList words;
    for (const QTextEdit::ExtraSelection &selection : field->extraSelections()) {
        if (selection.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            words << selection.cursor.selectedText();
    }
    return words;
}

// True when the field draws every mark in red.
inline bool marksAreRed(const QTextEdit *field)
{
    for (const QTextEdit::ExtraSelection &selection : field->extraSelections()) {
        if (selection.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline
            && selection.format.underlineColor() != QColor(Qt::red))
            return false;
    }
    return true;
}

} // namespace SpellMarks
