#include "snapshotmanager.h"

// Exact comparison: names are stored as Base64, where the case of a letter is
// part of the text, so a case-only rename is a real change.
void SnapshotManager::addSnapshot(const QString &text)
{
    Snapshot snapshot(text);
    if (!m_items.isEmpty() && m_items.constFirst().data() == snapshot.data())
        return;
    m_items.prepend(std::move(snapshot));
    if (m_items.size() > MaxSnapshots)
        m_items.erase(m_items.begin() + MaxSnapshots, m_items.end());
}
