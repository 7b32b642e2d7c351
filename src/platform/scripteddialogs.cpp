/*
 * A test double for the dialog provider. The constructor installs itself and keeps the provider it
 * replaced, and the destructor puts that one back. Each override appends a Call that fills only
 * the fields its kind uses, then takes the next answer from its own queue; an empty queue answers
 * false or none.
 */
#include "scripteddialogs.h"

#include "qsdialogs.h"

#include <algorithm>

ScriptedDialogs::ScriptedDialogs()
    : m_previous(QSDialogs::installProvider(this))
{
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Nested instances restore the chain only when destroyed in reverse order of construction.
    QSDialogs::installProvider(m_previous);
}

void ScriptedDialogs::queueChoice(bool pressAction)
{
    m_choices.enqueue(pressAction);
}

void ScriptedDialogs::queueSaveAs(std::optional<QString> path)
{
    m_saves.enqueue(std::move(path));
}

void ScriptedDialogs::queueOpen(std::optional<QString> path)
{
    m_opens.enqueue(std::move(path));
}

int ScriptedDialogs::count(Kind kind) const
{
    return int(std::count_if(m_calls.cbegin(), m_calls.cend(),
                             [kind](const Call &call) { return call.kind == kind; }));
}

ScriptedDialogs::Call ScriptedDialogs::last(Kind kind) const
{
    // Scans from newest to oldest, so the first match is the latest call.
    for (auto it = m_calls.crbegin(); it != m_calls.crend(); ++it) {
        if (it->kind == kind)
            return *it;
    }
    // The default Call has kind Error, so count tells whether a call of that kind was made at all.
    return Call();
}

// Does not uninstall; the instance keeps answering with empty queues.
void ScriptedDialogs::clear()
{
    m_calls.clear();
    m_choices.clear();
    m_saves.clear();
    m_opens.clear();
}

void ScriptedDialogs::showError(const QString &message, const QString &explanation, QWidget *parent)
{
    m_calls.append(Call{Kind::Error, message, explanation, QString(), QString(), parent, QString()});
}

bool ScriptedDialogs::showChoice(const QString &message, const QString &explanation,
                                 const QString &actionCaption, QWidget *parent)
{
    m_calls.append(Call{Kind::Choice, message, explanation, actionCaption, QString(), parent, QString()});
    // Answers are used first in, first out: after queueChoice(true) and queueChoice(false), the
    // questions answer true, false, then false for every further one.
    return m_choices.isEmpty() ? false : m_choices.dequeue();
}

std::optional<QString> ScriptedDialogs::saveAsDialogSheet(QWidget *parent, const QString &proposedName,
                                                          const QString &filter)
{
    m_calls.append(Call{Kind::SaveAs, QString(), QString(), QString(), proposedName, parent, filter});
    return m_saves.isEmpty() ? std::nullopt : m_saves.dequeue();
}

std::optional<QString> ScriptedDialogs::openFileDialog(QWidget *parent, const QString &filter)
{
    m_calls.append(Call{Kind::Open, QString(), QString(), QString(), QString(), parent, filter});
    return m_opens.isEmpty() ? std::nullopt : m_opens.dequeue();
}
