#pragma once

#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>

#include <memory>

// Text coming into a text field from outside, as the clipboard or a drag
// from another program brings it, by each of the ways a user has.
namespace PasteWays {

// What the data holds. An empty clipboard, or one whose owner has quit,
// holds no format at all.
enum class Data { NoFormats, PictureOnly, EmptyText, Text, Html };

// The text that Text and Html bring.
inline const QString Pasted = QStringLiteral(", more");

inline std::unique_ptr<QMimeData> makeData(Data data, const QString &text = Pasted)
{
    auto mime = std::make_unique<QMimeData>();
    switch (data) {
    case Data::NoFormats:
        break;
    case Data::PictureOnly: {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        mime->setImageData(picture);
        break;
    }
    case Data::EmptyText:
        mime->setText(QString());
        break;
    case Data::Text:
        mime->setText(text);
        break;
    case Data::Html:
        // As browsers and word processors copy: the text marked up, and plain.
        mime->setHtml(QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b>"));
        mime->setText(text);
        break;
    }
    return mime;
}

// True when the data brings text to insert.
inline bool bringsText(Data data)
{
    return data == Data::Text || data == Data::Html;
}

// The rows of a table of data, one for each kind.
inline QList<std::pair<const char *, Data>> allData()
{
    return {{"no formats", Data::NoFormats},
            {"picture only", Data::PictureOnly},
            {"empty text", Data::EmptyText},
            {"text", Data::Text},
            {"html", Data::Html}};
}

// The ways in that need only the field; a window adds its Edit menu.
enum class Way { CtrlV, ShiftInsert, PasteCommand, MiddleClick, Drop };

inline QList<std::pair<const char *, Way>> fieldWays()
{
    return {{"Ctrl+V", Way::CtrlV}, {"Shift+Insert", Way::ShiftInsert},
            {"context menu Paste", Way::PasteCommand}, {"middle click", Way::MiddleClick},
            {"drop", Way::Drop}};
}

// Empties the clipboard and the selection, as a test leaves them.
inline void emptyClipboard()
{
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
}

// Where the end of the field's text is, in its viewport: a click or a drop
// there puts the caret after the last character.
inline QPoint endOfText(QTextEdit *field)
{
    QTextCursor end = field->textCursor();
    end.movePosition(QTextCursor::End);
    return field->cursorRect(end).center() + QPoint(20, 0);
}

// Brings the data, with the text given, into the field, which has the focus
// and its caret at the end, the way given. False when the platform lacks that
// way (a middle click where there is no selection to paste).
inline bool bringIn(QTextEdit *field, Way way, Data data, const QString &text = Pasted)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    switch (way) {
    case Way::CtrlV:
        clipboard->setMimeData(makeData(data, text).release());
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        return true;
    case Way::ShiftInsert:
        clipboard->setMimeData(makeData(data, text).release());
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        return true;
    case Way::PasteCommand:
        // What the field's context menu runs for Paste.
        clipboard->setMimeData(makeData(data, text).release());
        field->paste();
        return true;
    case Way::MiddleClick:
        if (!clipboard->supportsSelection())
            return false;
        clipboard->setMimeData(makeData(data, text).release(), QClipboard::Selection);
        QTest::mouseClick(field->viewport(), Qt::MiddleButton, Qt::NoModifier, endOfText(field));
        return true;
    case Way::Drop: {
        const std::unique_ptr<QMimeData> dragged = makeData(data, text);
        QWidget *viewport = field->viewport();
        const QPoint at = endOfText(field);
        QDragEnterEvent enter(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QDropEvent drop(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        return true;
    }
    }
    return false;
}

} // namespace PasteWays
