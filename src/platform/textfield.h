#pragma once

#include "pastedresources.h"

#include <QTextEdit>

#include <chrono>
#include <functional>

class QHelpEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

// The program's editable text field. Text reaches a field by paste (key,
// menu, middle click) and by drop; Qt 6.4 reads the first of the data's
// formats without looking whether there is one, and so dies on data that
// holds no format at all, which is what an empty clipboard gives, or a
// clipboard whose owner has quit. A field made here takes such data as
// nothing to insert.
//
// Its text goes in and out character for character (see FieldText): plain
// text pasted, dropped or typed keeps its no-break spaces, separators and
// line breaks as they came; Return and Enter, and the breaks an input method
// commits, start a paragraph with the break of the paragraph they are typed
// in. What is copied or dragged out of the field goes to other programs with
// line feeds, and back into the program's fields, styled or not, as the field
// held it (see FieldMimeData). Styled text from elsewhere, where the field
// takes it, is read as Qt's own import reads it, and goes in with its tables
// nested no deeper than a field keeps them (see TableNesting). Qt's reading
// cannot be stopped part way, and a few kilobytes can cost it minutes: styled
// text is read by the program's reading process (see PasteReader), and comes
// in styled only when reading it and laying it out there took no more
// processor time than its length allows (StyledReadingTime); else it comes
// in as its text, as it does at once when it nests too deep to read (see
// StyledNesting).
//
// The pictures and style sheets that styled text in the field names are the
// field's to answer, for the document the field shows and for any document
// given to it that is its child: it reads no file for them, and decodes the
// pictures the text carries only within a bound (see PastedResources).
//
// A tooltip the field's text carries (the title of pasted HTML) shows as the
// text it is: Qt would take one that looks like markup as rich text, and its
// tooltip would read the files and style sheets that markup names. A tooltip
// shows no more than ToolTipLength characters on ToolTipLines lines, cut and
// ended with "…" where it runs longer: Qt lays a tooltip out whole, and one
// of pasted text may run to millions of characters or lines. Its lines wrap
// where they are wider than a tooltip, long words too.
//
// The undo and redo keys (the platform's and the Edit menu's) are the
// field's while its document has a step to undo or redo, with or without
// modifiers; otherwise they go on to the window's shortcuts (its Edit menu),
// and to its parents when no shortcut takes them (UndoKeys).
class TextField : public QTextEdit
{
    Q_OBJECT

public:
    // How much processor time reading styled text pasted or dropped into a
    // field, and laying it out, may take for each million characters of it,
    // and at least, before it comes in as its text, every word in order but
    // without its styles. Qt takes up to some five seconds a million
    // characters for ordinary documents (tables of short cells the most); a
    // few kilobytes of some text take it minutes.
    static constexpr std::chrono::milliseconds StyledReadingTime{12'000};
    static constexpr std::chrono::milliseconds LeastReadingTime{750};

    // The times every field allows instead of StyledReadingTime and
    // LeastReadingTime, from now on: for a test whose point is what styled
    // text becomes, not what reading it may cost, or whose build (with the
    // sanitizers) makes the reading process's own work cost several times
    // what it does in the program. The program keeps the standard times.
    static void setStyledReadingTime(std::chrono::milliseconds time,
                                     std::chrono::milliseconds least = LeastReadingTime);

    // The most of a tooltip the field shows: characters, and lines (every
    // line feed, carriage return, both together, line or paragraph separator
    // ends one). A few hundred characters fill a tooltip across the screen.
    static constexpr qsizetype ToolTipLength = 500;
    static constexpr qsizetype ToolTipLines = 20;
    // The longest run of a tooltip without white space that goes to Qt as it
    // is: Qt breaks a tooltip's lines only at places the text offers, and a
    // longer run could reach past the screen's edge, its "…" with it.
    static constexpr qsizetype ToolTipRun = 40;

    explicit TextField(QWidget *parent = nullptr);

    // Takes, in the field's place, text pasted or dropped as text that would
    // leave the field's text past what it lays out quickly (see
    // FieldText::showableLength): it is handed the whole text the field would
    // hold and how much of it the field can show, and answers whether it took
    // it. Deciding before the field takes such a text in costs what reading
    // the text does; taking it in would cost what inserting all of its
    // paragraphs does, for only a part of it to be shown. A text short beside
    // what the field holds goes in undecided, and is shown in part after,
    // should it take the field past. Without a taker, or where it declines,
    // the field inserts the text.
    using PastBoundsTaker = std::function<bool(const QString &whole, qsizetype shown)>;
    void setPastBoundsTaker(PastBoundsTaker taker);

    QVariant loadResource(int type, const QUrl &name) override;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    bool isEditable() const;
    void insertAtCaret(const QString &text);
    // Inserts pasted or dropped text, unless the taker takes it.
    void insertPasted(const QString &text);
    void showCaret(const QTextCursor &cursor);
    void showToolTip(const QHelpEvent &event);

    PastedResources m_resources;
    PastBoundsTaker m_pastBoundsTaker;
};
