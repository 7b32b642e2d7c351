#pragma once

#include "dialogprovider.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <optional>

// Scripted answers for the shared dialogs, for tests. Constructing one installs
// it in place of whatever provider answers now; destroying it puts that one
// back. Every call is recorded. Questions answer from the queue of choices and
// save and open choosers from their queues of paths; an empty queue answers
// "Cancel".
class ScriptedDialogs : public DialogProvider
{
public:
    enum class Kind { Error, Choice, SaveAs, Open };

    // One dialog that the program asked for.
    struct Call
    {
        Kind kind = Kind::Error;
        QString message;        // error and choice
        QString explanation;    // error and choice
        QString actionCaption;  // choice
        QString proposedName;   // save chooser
        QWidget *parent = nullptr;
        QString filter;         // save and open choosers
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // The answer of the next question: true presses the action, false "Cancel".
    void queueChoice(bool pressAction);
    // The answer of the next save chooser: a path, or none for "Cancel".
    void queueSaveAs(std::optional<QString> path);
    // The answer of the next open chooser: a path, or none for "Cancel".
    void queueOpen(std::optional<QString> path);

    // Every dialog asked for so far, oldest first.
    const QList<Call> &calls() const { return m_calls; }
    // How many dialogs of that kind were asked for.
    int count(Kind kind) const;
    // The last dialog of that kind; a default Call when there was none.
    Call last(Kind kind) const;
    // Answers still queued and not asked for.
    int pendingChoices() const { return int(m_choices.size()); }
    int pendingSaves() const { return int(m_saves.size()); }
    int pendingOpens() const { return int(m_opens.size()); }
    // Forgets the recorded calls and the queued answers.
    void clear();

    void showError(const QString &message, const QString &explanation, QWidget *parent) override;
    bool showChoice(const QString &message, const QString &explanation, const QString &actionCaption,
                    QWidget *parent) override;
    std::optional<QString> saveAsDialogSheet(QWidget *parent, const QString &proposedName,
                                             const QString &filter) override;
    std::optional<QString> openFileDialog(QWidget *parent, const QString &filter) override;

private:
    DialogProvider *m_previous = nullptr;
    QList<Call> m_calls;
    QQueue<bool> m_choices;
    QQueue<std::optional<QString>> m_saves;
    QQueue<std::optional<QString>> m_opens;
};
