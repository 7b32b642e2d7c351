#include "zivwindow.h"

#include "elidedtext.h"
#include "fieldtext.h"
#include "qsdialogs.h"
#include "qsstring.h"
#include "showninpartundo.h"
#include "snapshot.h"
#include "snapshotmanager.h"
#include "unhandlederror.h"
#include "windowshell.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "zivundomanager.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

void ZIVWindow::setDirtyState(bool dirty)
{
    if (dirty)
        m_saveSnapshot = true;
    else
        m_isSnapshot = false;
    if (isWindowModified() != dirty)
        setWindowModified(dirty);
}

bool ZIVWindow::save()
{
    // Whatever is being typed belongs in the file: a name in an open editor
    // and notes not yet stored in their row.
    finishTextEdits();
    if (!m_goalShownInPart)
        m_doc->goal = FieldText::text(*GoalField()->document());
    if (!m_doc->save())
        return false;
    setDirtyState(false);
    return true;
}

bool ZIVWindow::saveFileAs()
{
    const QString base = m_isSnapshot ? QStringLiteral("Untitled") : m_windowTitle;
    const std::optional<QString> chosen = QSDialogs::saveAsDialogSheet(
        this, base + QStringLiteral(".brvd"), WindowShell::instance().fileTypeFilter(QStringLiteral("ZIV")));
    if (!chosen)
        return false;
    WindowShell &shell = WindowShell::instance();
    // Two windows on one file would overwrite each other's saves.
    if (ZIVWindow *other = shell.windowForFile(*chosen); other && other != this) {
        QSDialogs::showError(QStringLiteral("This file is open in another window."),
                             QStringLiteral("Close that window first, or save under another name."), this);
        other->show();
        other->raise();
        other->activateWindow();
        return false;
    }
    const QString previousFile = m_doc->getFolderItem();
    const QString previousTitle = m_windowTitle;
    shell.releaseWindow(this);
    m_doc->setFile(*chosen);
    setDocumentTitle(QSString::getPrefix(QFileInfo(*chosen).fileName()));
    if (!save()) {
        // The document still belongs where it came from, under its old name.
        m_doc->setFile(previousFile);
        setDocumentTitle(previousTitle);
        shell.trackWindow(this);
        return false;
    }
    shell.trackWindow(this);
    return true;
}

qint64 ZIVWindow::getNextWindowNumber()
{
    return s_untitledWindowNumber++;
}

void ZIVWindow::setDocumentTitle(const QString &title)
{
    m_windowTitle = title;
    updateDocumentTitle();
}

void ZIVWindow::updateDocumentTitle()
{
    // "[*]" marks where the platform shows the changed mark; one that is part
    // of the title itself is doubled so it shows as typed.
    QString shown = m_windowTitle;
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(shown + QStringLiteral("[*]"));
}

void ZIVWindow::initializeSnapshot(const Snapshot &snapshot, const QString &parentTitle)
{
    m_isSnapshot = true;
    m_doc->parseUtf8(snapshot.data());
    loadDocument();
    m_ssm->clear();
    m_ssm->addSnapshot(m_doc->getXMLBytes());
    updateMatrix();
    const QLocale locale = QLocale::system();
    const QDateTime &taken = snapshot.dateTime();
    setDocumentTitle(QStringLiteral("<") + parentTitle + QStringLiteral(" - ")
                     + locale.toString(taken.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                     + locale.toString(taken.time(), QLocale::ShortFormat) + QStringLiteral(">"));
    setDirtyState(true);
}

void ZIVWindow::createDemoData(qint64 depth)
{
    finishPendingEdits();
    m_doc->createDemoData(depth);
    // The records hold matrices the sample has replaced.
    m_undo->clear();
    loadDocument();
    m_ssm->clear();
    m_ssm->addSnapshot(m_doc->getXMLBytes());
    setDirtyState(true);
}

// An edit that takes the goal past what the field lets the user edit, by
// typing, pasting, dropping or undoing, leaves the document the whole goal and
// the field the goal as an opened document shows it.
void ZIVWindow::GoalField_TextChange(QTextEdit *field)
{
    if (m_cuttingShownPart)
        return;
    setDirtyState(true);
    if (m_goalShownInPart)
        return;
    if (!m_showingGoal)
        m_goalShownAsOpened = false;
    m_doc->goal = FieldText::text(*field->document());
    if (!FieldText::showsWhole(*field->document())) {
        showGoal(true, laidOutCap(field));
        AppMenu::instance().requestEnableMenuItems();
    }
}

void ZIVWindow::GoalField_LostFocus(QTextEdit *field)
{
    if (!m_goalShownInPart)
        m_doc->goal = FieldText::text(*field->document());
}

void ZIVWindow::showGoal(bool afterEdit, qsizetype laidOut)
{
    QTextEdit *field = GoalField();
    // A paragraph or a run too long for the field to lay out quickly is cut
    // short, and the field shows the goal up to there.
    const qsizetype shown = std::min(FieldText::showableLength(m_doc->goal, *field->document()), laidOut);
    // Set first, so that the change the new text makes is not copied back,
    // and a read-only field is not checked for spelling.
    m_goalShownInPart = shown < m_doc->goal.size();
    field->setReadOnly(m_goalShownInPart);
    {
        const QScopedValueRollback<bool> showing(m_showingGoal, true);
        m_goalShownAsOpened = true;
        FieldText::setText(field, ElidedText::excerpt(m_doc->goal, shown), afterEdit);
    }
    if (afterEdit && m_goalShownInPart)
        recordShownInPart(field, m_doc->goal);
}

// Typed notes end the undo step, as a typed name does: the step's copies of
// the matrix hold the notes from before, and replaying either would put them
// over what was typed.
//
// Notes that an edit takes past what the field lets the user edit go whole
// into their row at once, and the field shows them as it shows them when the
// row is selected.
void ZIVWindow::NotesField_TextChange(QTextEdit *field)
{
    if (m_inhibitNoteSet || m_cuttingShownPart)
        return;
    m_notesShownAsOpened = false;
    setDirtyState(true);
    m_undo->clear();
    AppMenu::instance().requestEnableMenuItems();
    const qint64 row = getSelectedGridRow();
    if (m_notesShownInPart || FieldText::showsWhole(*field->document()) || !m_currentMatrix
        || !m_currentMatrix->isValidItemIndex(row))
        return;
    storeNotes(row);
    showNotes(m_currentMatrix->getNotes(row), true);
}

void ZIVWindow::NotesField_LostFocus(QTextEdit *)
{
    ZIVGridListbox *grid = ZIVGrid();
    grid->setListIndex(grid->listIndex());
}

void ZIVWindow::setNotesField(const QString &text)
{
    showNotes(text, false);
}

void ZIVWindow::showNotes(const QString &text, bool afterEdit, qsizetype laidOut)
{
    m_inhibitNoteSet = true;
    const auto restore = qScopeGuard([this] { m_inhibitNoteSet = false; });
    // Cut short as the goal is.
    QTextEdit *field = NotesField();
    const qsizetype shown = std::min(FieldText::showableLength(text, *field->document()), laidOut);
    m_notesShownInPart = shown < text.size();
    if (m_notesShownInPart)
        field->setReadOnly(true);
    FieldText::setText(field, ElidedText::excerpt(text, shown), afterEdit);
    m_notesShownAsOpened = true;
    if (afterEdit && m_notesShownInPart)
        recordShownInPart(field, text);
}

qsizetype ZIVWindow::laidOutCap(const QTextEdit *field) const
{
    // What Qt laid out of the text an edit left (styled, or in another
    // style) says nothing of how the text lays out in the field's own
    // style, as it is shown in part; what it laid out of that does.
    const bool asOpened = field == GoalField() ? m_showingGoal || m_goalShownAsOpened : m_notesShownAsOpened;
    return asOpened ? FieldText::laidOutLength(*field->document()) : std::numeric_limits<qsizetype>::max();
}

void ZIVWindow::fieldLaidOutPastBound(QTextEdit *field)
{
    QTextDocument &document = *field->document();
    // Told after the layout; an edit since may have taken the text back
    // within the bound.
    if (FieldText::showsWhole(document))
        return;
    if (field == GoalField() ? m_goalShownInPart : m_notesShownInPart) {
        cutShownPart(field);
        return;
    }
    const qsizetype laidOut = laidOutCap(field);
    // After an edit, cutting the text short joins it, and one undo takes
    // back both; else the field shows the text as it is shown when opened.
    const bool afterEdit = document.isUndoAvailable();
    if (field == GoalField()) {
        if (!m_goalShownInPart)
            m_doc->goal = FieldText::text(document);
        showGoal(afterEdit, laidOut);
        AppMenu::instance().requestEnableMenuItems();
        return;
    }
    const qint64 row = getSelectedGridRow();
    if (!m_currentMatrix || !m_currentMatrix->isValidItemIndex(row)) {
        // No row's notes: the field shows nothing of its own.
        setNotesField(QString());
        return;
    }
    storeNotes(row);
    showNotes(m_currentMatrix->getNotes(row), afterEdit, laidOut);
    AppMenu::instance().requestEnableMenuItems();
}

// Shown again from the document's text, the same start would be laid out
// past the bound again, without end. The text shown is cut where it lies
// past the bound instead, and each cut leaves fewer paragraphs or fewer
// characters than the one before, so that the cuts end: at the latest with
// the ellipsis alone. After an edit each cut joins it, a change of the
// field's text alone: the step that showed the text in part holds the
// document's text once.
void ZIVWindow::cutShownPart(QTextEdit *field)
{
    QTextDocument &document = *field->document();
    const QString ending(ElidedText::Ellipsis);
    const int cut = FieldText::cutPosition(document, ending);
    if (cut < 0)
        return;
    const QScopedValueRollback<bool> cutting(m_cuttingShownPart, true);
    FieldText::cutText(field, cut, ending, document.isUndoAvailable());
}

void ZIVWindow::recordShownInPart(QTextEdit *field, const QString &whole)
{
    QTextDocument *document = field->document();
    const qint64 row = getSelectedGridRow();
    const QPointer<ZIVWindow> window(this);
    QTextCursor cursor(document);
    cursor.joinPreviousEditBlock();
    document->appendUndoItem(new ShownInPartUndo(
        [window, field] {
            if (window)
                UnhandledError::guard([&] { window->shownWholeAgain(field); });
        },
        [window, field, whole, row] {
            if (window)
                UnhandledError::guard([&] { window->shownInPartAgain(field, whole, row); });
        }));
    cursor.endEditBlock();
}

void ZIVWindow::shownWholeAgain(QTextEdit *field)
{
    if (m_undoingField)
        return;
    // The text from before the step comes back next, and is copied back
    // from the field as any edit's.
    if (field == GoalField())
        m_goalShownInPart = false;
    else
        m_notesShownInPart = false;
    field->setReadOnly(false);
    updateButtonStates();
}

void ZIVWindow::shownInPartAgain(QTextEdit *field, const QString &whole, qint64 row)
{
    if (field == GoalField()) {
        m_doc->goal = whole;
        m_goalShownInPart = true;
    } else {
        if (!m_currentMatrix || !m_currentMatrix->isValidItemIndex(row))
            return;
        m_currentMatrix->setNotes(row, whole);
        m_notesShownInPart = true;
        m_undo->clear();
    }
    field->setReadOnly(true);
    setDirtyState(true);
    AppMenu::instance().requestEnableMenuItems();
}

QTextEdit *ZIVWindow::fieldEditToUndo() const
{
    QTextEdit *goal = GoalField();
    QTextEdit *notes = NotesField();
    const QWidget *focused = QApplication::focusWidget();
    QTextEdit *field = focused == goal && m_goalShownInPart    ? goal
                       : focused == notes && m_notesShownInPart ? notes
                                                                : nullptr;
    // Showing a text anew, as opening a document or selecting a row does,
    // leaves the field nothing to undo.
    return field && field->document()->isUndoAvailable() ? field : nullptr;
}

bool ZIVWindow::undoFieldEdit()
{
    QTextEdit *field = fieldEditToUndo();
    if (!field)
        return false;
    m_windowRedoFirst = false;
    // Typed text joins the shortening only with its last keystroke, which
    // may leave the text still too long after the first step.
    const QScopedValueRollback<bool> undoing(m_undoingField, true);
    do
        field->undo();
    while (!FieldText::showsWhole(*field->document()) && field->document()->isUndoAvailable());
    // The step that cut the text short has said so as it was undone; the
    // field's redo does it again, the whole text with it.
    if (field == GoalField()) {
        m_goalShownInPart = false;
        field->setReadOnly(false);
        GoalField_TextChange(field);
    } else {
        m_notesShownInPart = false;
        updateButtonStates();
        storeNotes(getSelectedGridRow());
        NotesField_TextChange(field);
    }
    AppMenu::instance().requestEnableMenuItems();
    return true;
}

QTextEdit *ZIVWindow::fieldEditToRedo() const
{
    QTextEdit *goal = GoalField();
    QTextEdit *notes = NotesField();
    QWidget *focused = QApplication::focusWidget();
    QTextEdit *field = focused == goal ? goal : focused == notes ? notes : nullptr;
    return field && field->document()->isRedoAvailable() ? field : nullptr;
}

bool ZIVWindow::redoFieldEdit()
{
    QTextEdit *field = fieldEditToRedo();
    if (!field)
        return false;
    field->redo();
    AppMenu::instance().requestEnableMenuItems();
    return true;
}

bool ZIVWindow::takeTextPastBounds(QTextEdit *field, const QString &whole, qsizetype shown)
{
    const bool goal = field == GoalField();
    const qint64 row = getSelectedGridRow();
    if (!goal && (!m_currentMatrix || !m_currentMatrix->isValidItemIndex(row)))
        return false;
    // Set first, so that the change the field's new text makes is not copied
    // back, and a read-only field is not checked for spelling.
    QScopedValueRollback<bool> inhibit(m_inhibitNoteSet);
    if (goal) {
        m_doc->goal = whole;
        m_goalShownInPart = true;
    } else {
        m_currentMatrix->setNotes(row, whole);
        m_notesShownInPart = true;
        // Changed notes end the undo step, as typed notes do.
        m_undo->clear();
        m_inhibitNoteSet = true;
    }
    field->setReadOnly(true);
    setDirtyState(true);
    FieldText::replaceText(field, ElidedText::excerpt(whole, shown));
    (goal ? m_goalShownAsOpened : m_notesShownAsOpened) = true;
    recordShownInPart(field, whole);
    AppMenu::instance().requestEnableMenuItems();
    return true;
}

QString ZIVWindow::selectedRowNotes() const
{
    const qint64 row = getSelectedGridRow();
    return m_currentMatrix && m_currentMatrix->isValidItemIndex(row) ? m_currentMatrix->getNotes(row) : QString();
}

void ZIVWindow::storeNotes(qint64 itemIndex)
{
    if (!m_currentMatrix || itemIndex < 0 || itemIndex >= m_currentMatrix->getRowCount() || m_notesShownInPart)
        return;
    m_currentMatrix->setNotes(itemIndex, FieldText::text(*NotesField()->document()));
}
