#pragma once

#include "snapshot.h"

#include <QDialog>
#include <QList>
#include <QString>

class QPainter;
class QPushButton;
class UnifiedListbox;

Q_DECLARE_METATYPE(Snapshot)

// The sheet in which the user picks one of a document window's snapshots and
// opens it as a new document window. It lists the snapshots in the order
// given (newest first), with the date and time each was taken; "Open" or a
// double click on a row opens that snapshot and closes the sheet, "Close"
// (also the Return key) closes it without opening anything.
//
// An error while opening reaches UnhandledError::handle and leaves the sheet
// open, since it closes only once the new window stands.
class SnapshotWindow : public QDialog
{
    Q_OBJECT

public:
    // Builds the sheet over the parent window and fills its list; the parent
    // name titles every window opened from it.
    SnapshotWindow(const QString &parentName, const QList<Snapshot> &snapshots, QWidget *parent = nullptr);

    // Builds the sheet for the parent window and shows it modal to that
    // window without waiting for it; it deletes itself once closed.
    static SnapshotWindow *showWithin(QWidget *parent, const QString &parentName, const QList<Snapshot> &snapshots);

    UnifiedListbox *SnapshotListbox() const { return m_list; }
    QPushButton *OpenButton() const { return m_openButton; }
    QPushButton *CloseButton() const { return m_closeButton; }
    QString parentName() const { return m_parentName; }

    // Handlers of the controls' events.
    void SnapshotListbox_CellBackGroundPaint(UnifiedListbox *list, QPainter &painter, int row, int column,
                                             const QRect &cell);
    void SnapshotListbox_DoubleClick(UnifiedListbox *list, int row);
    void SnapshotListbox_Change(UnifiedListbox *list);
    void OpenButton_Action(QPushButton *button);
    void CloseButton_Action(QPushButton *button);

    // The shade of every second row.
    static QColor stripeColor();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Layout();
    void CreateControls();
    // Opens the snapshot as a new document window in front.
    void openSnapshot(const Snapshot &snapshot);
    // "Open" is enabled exactly while a row is selected.
    void updateButtonStates();
    void placeList();

    QString m_parentName;
    UnifiedListbox *m_list = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};
