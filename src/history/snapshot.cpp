#include "snapshot.h"

#include <QLocale>

Snapshot::Snapshot(const QString &text)
    : m_dateTime(QDateTime::currentDateTime()), m_data(text.toUtf8())
{
}

void Snapshot::getDateTime(QString &date, QString &time) const
{
    const QLocale locale = QLocale::system();
    date = locale.toString(m_dateTime.date(), QLocale::ShortFormat);
    time = locale.toString(m_dateTime.time(), QLocale::LongFormat);
}
