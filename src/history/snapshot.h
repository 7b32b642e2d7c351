#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A time-stamped copy of a document's whole XML text, kept as UTF-8 bytes.
// It never changes once made.
class Snapshot
{
public:
    // Takes the current date and time.
    explicit Snapshot(const QString &text);
    // The same for a text already in UTF-8, kept as it is.
    explicit Snapshot(QByteArray utf8);
    // No text and no moment: what a value holding no snapshot answers.
    Snapshot() = default;
    // The creation moment as the platform's short date and long time texts.
    void getDateTime(QString &date, QString &time) const;

    const QDateTime &dateTime() const { return m_dateTime; }
    // The document's XML text as UTF-8.
    const QByteArray &data() const { return m_data; }

private:
    QDateTime m_dateTime;
    QByteArray m_data;
};
