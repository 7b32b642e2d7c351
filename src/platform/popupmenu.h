#pragma once

#include <QComboBox>

class QStyleOptionComboBox;

// A pop-up menu whose closed face shows the chosen row's text cut to the room
// beside the arrow and ended with "…", as the list boxes' cells show theirs;
// Qt's own would clip a long text in the middle of a letter. The open list
// shows the rows whole.
class PopupMenu : public QComboBox
{
    Q_OBJECT

public:
    explicit PopupMenu(QWidget *parent = nullptr);

    // The width in pixels that the closed face has for the chosen row's text.
    int textRoom() const;
    // The chosen row's text as the closed face shows it.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int textRoom(const QStyleOptionComboBox &option) const;
};
