#pragma once

#include <QApplication>
#include <QLabel>
#include <QTextDocument>
#include <QTextFormat>
#include <QToolTip>

#include <algorithm>

// What a label on show lays out: the tooltip's, a box's.
namespace ShownLabels {

// The tooltip on show: the label Qt shows it in, a window of its own.
inline QLabel *shownTip()
{
    if (!QToolTip::isVisible())
        return nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *label = qobject_cast<QLabel *>(window);
        if (label && label->windowType() == Qt::ToolTip && label->isVisible())
            return label;
    }
    return nullptr;
}

// What the label shows: the text of the document it lays out rich text in,
// else its text as it is.
inline QString shownText(const QLabel &label)
{
    if (const auto *document = label.findChild<QTextDocument *>())
        return document->toPlainText();
    return label.text();
}

// Whether the label lays out a picture.
inline bool showsPicture(const QLabel &label)
{
    const auto *document = label.findChild<QTextDocument *>();
    if (!document)
        return false;
    const QList<QTextFormat> formats = document->allFormats();
    return std::any_of(formats.cbegin(), formats.cend(), [](const QTextFormat &f) { return f.isImageFormat(); });
}

} // namespace ShownLabels
