#pragma once

#include "fieldtext.h"
#include "textfield.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>

#include <memory>

// Text coming into a text field, as the clipboard or a drag from another
// program or from a field of the program's brings it, by each of the ways a
// user has.
namespace PasteWays {

// What the data holds. An empty clipboard, or one whose owner has quit,
// holds no format at all. FieldCopy is what a copy or a drag from a text
// field of the program's holds: its own form of the text and the styled ones.
// Markup is HTML as another program wrote it, the text given being that HTML,
// without a plain form.
enum class Data { NoFormats, PictureOnly, EmptyText, Text, Html, FieldCopy, Markup };

// The text that Text and Html bring unless told otherwise.
inline const QString Pasted = QStringLiteral(", more");
// The text that FieldCopy brings unless told otherwise: a paragraph that
// holds an object replacement character, as text copied from web pages and
// office documents does, which Qt's HTML of it leaves out, and line breaks
// of two kinds after it.
inline const QString FieldCopied = QStringLiteral("one\uFFFCtwo\r\nthree\rfour");

// The text the data brings unless told otherwise; empty for data that
// brings none.
inline QString pastedText(Data data)
{
    switch (data) {
    case Data::Text:
    case Data::Html:
        return Pasted;
    case Data::FieldCopy:
        return FieldCopied;
    case Data::NoFormats:
    case Data::PictureOnly:
    case Data::EmptyText:
    case Data::Markup:
        break;
    }
    return QString();
}

// A text field whose data for its selection can be asked for, as its copy
// and its drag ask.
class CopyingField : public TextField
{
public:
    using TextField::createMimeDataFromSelection;
};

inline std::unique_ptr<QMimeData> makeData(Data data, const QString &text)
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
    case Data::FieldCopy: {
        CopyingField field;
        FieldText::setText(&field, text, false);
        field.selectAll();
        mime.reset(field.createMimeDataFromSelection());
        break;
    }
    case Data::Markup:
        mime->setHtml(text);
        break;
    }
    return mime;
}

inline std::unique_ptr<QMimeData> makeData(Data data)
{
    return makeData(data, pastedText(data));
}

// True when the data brings text to insert.
inline bool bringsText(Data data)
{
    return data == Data::Text || data == Data::Html || data == Data::FieldCopy;
}

// The rows of a table of data, one for each kind.
inline QList<std::pair<const char *, Data>> allData()
{
    return {{"no formats", Data::NoFormats},
            {"picture only", Data::PictureOnly},
            {"empty text", Data::EmptyText},
            {"text", Data::Text},
            {"html", Data::Html},
            {"copy from a field", Data::FieldCopy}};
}

// The ways in that need only the field; a window adds its Edit menu.
enum class Way { CtrlV, ShiftInsert, PasteCommand, MiddleClick, Drop };

inline QList<std::pair<const char *, Way>> fieldWays()
{
    return {{"Ctrl+V", Way::CtrlV}, {"Shift+Insert", Way::ShiftInsert},
            {"context menu Paste", Way::PasteCommand}, {"middle click", Way::MiddleClick},
            {"drop", Way::Drop}};
}

// Shows the field, taking styles or not, holding the text, with the focus
// and the caret at its end, where a paste goes.
inline void showForPaste(TextField &field, const QString &text, bool styled)
{
    field.setAcceptRichText(styled);
    FieldText::setText(&field, text, false);
    field.resize(400, 200);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.activateWindow();
    field.setFocus();
    field.moveCursor(QTextCursor::End);
}

// Empties the clipboard and the selection, as a test leaves them.
inline void emptyClipboard()
{
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
}

// Whether the field goes on after a paste that left it holding the text
// before it and more: typing at the end adds to it, and undoing the typing
// and the paste gives the text before back.
inline void checkGoesOn(QTextEdit *field, const QString &before)
{
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral(" on"));
    QVERIFY(FieldText::text(*field->document()).endsWith(QStringLiteral(" on")));
    field->undo();
    field->undo();
    QCOMPARE(FieldText::text(*field->document()), before);
}

// Where the end of the field's text is, in its viewport: a click or a drop
// there puts the caret after the last character.
inline QPoint endOfText(QTextEdit *field)
{
    QTextCursor end = field->textCursor();
    end.movePosition(QTextCursor::End);
    return field->cursorRect(end).center() + QPoint(20, 0);
}

// Drags the data over the field and drops it after the end of its text.
inline void dropAtEnd(QTextEdit *field, const QMimeData *dragged)
{
    QWidget *viewport = field->viewport();
    const QPoint at = endOfText(field);
    QDragEnterEvent enter(at, Qt::CopyAction, dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, Qt::CopyAction, dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
}

// Brings the data, with the text given, into the field, which has the focus
// and its caret at the end, the way given. False when the platform lacks that
// way (a middle click where there is no selection to paste).
inline bool bringIn(QTextEdit *field, Way way, Data data, const QString &text)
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
    case Way::Drop:
        dropAtEnd(field, makeData(data, text).get());
        return true;
    }
    return false;
}

// The same with the text the data brings unless told otherwise.
inline bool bringIn(QTextEdit *field, Way way, Data data)
{
    return bringIn(field, way, data, pastedText(data));
}

} // namespace PasteWays
