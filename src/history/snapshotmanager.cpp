#include "snapshotmanager.h"

#include <utility>

// Exact comparison: names are stored as Base64, where the case of a letter is
// part of the text, so a case-only rename is a real change.
void SnapshotManager::addSnapshot(const QString &text)
{
    addSnapshot(text.toUtf8());
}

void SnapshotManager::addSnapshot(QByteArray utf8)
{
    Snapshot snapshot(std::move(utf8));
    if (!m_items.isEmpty() && m_items.constFirst().data() == snapshot.data())
        return;
    m_items.prepend(std::move(snapshot));
    if (m_items.size() > MaxSnapshots)
        m_items.erase(m_items.begin() + MaxSnapshots, m_items.end());
}
