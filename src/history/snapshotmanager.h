#pragma once

#include "snapshot.h"

#include <QList>

// A document window's snapshots, newest first, at most MaxSnapshots.
class SnapshotManager
{
public:
    static constexpr qsizetype MaxSnapshots = 200;

    // Stores the text at the front unless it equals the newest snapshot's
    // exactly; the oldest snapshot beyond the limit is dropped.
    void addSnapshot(const QString &text);
    // The same for a text in UTF-8, as the document writes it.
    void addSnapshot(QByteArray utf8);
    // The manager's own list, newest first.
    const QList<Snapshot> &getSnapshots() const { return m_items; }
    void clear() { m_items.clear(); }

private:
    QList<Snapshot> m_items;
};
