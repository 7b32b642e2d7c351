#pragma once

#include <QCheckBox>

// A check box whose value the program can set without the change being taken
// for the user's. Every change of the value passes through the box's own
// action handling; action() is emitted for each one that did not come through
// setValueChange, except a first change before any setValueChange (the owner
// sets the box once before the user can reach it).
class EnhancedCheckbox : public QCheckBox
{
    Q_OBJECT

public:
    explicit EnhancedCheckbox(QWidget *parent = nullptr);
    explicit EnhancedCheckbox(const QString &text, QWidget *parent = nullptr);

    // Sets the value without emitting action().
    void setValueChange(bool value);

signals:
    void action();

private:
    void Event_Action();

    bool m_fireActionEvent = false;
};
