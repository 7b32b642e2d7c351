#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtTest>

// The seeds a random test runs: the given few, or those an environment
// variable names instead, as seeds and ranges of seeds separated by commas
// ("1-200,4711"). Qt Test may end a long range as one overlong test
// function: QTEST_FUNCTION_TIMEOUT (in milliseconds) gives it the time it
// needs. A name that is no seed or range fails the test's data function.
namespace Seeds {

inline QList<quint32> chosen(const char *variable, const QList<quint32> &few)
{
    QList<quint32> seeds;
    const QString chosen = qEnvironmentVariable(variable);
    for (const QString &part : chosen.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        bool firstRead = false;
        bool lastRead = false;
        const quint32 first = ends.constFirst().toUInt(&firstRead);
        const quint32 last = ends.constLast().toUInt(&lastRead);
        if (ends.size() > 2 || !firstRead || !lastRead || last < first) {
            QTest::qFail(qPrintable(QStringLiteral("%1: \"%2\" is no seed or range").arg(QLatin1String(variable), part)),
                         __FILE__, __LINE__);
            return {};
        }
        for (quint32 seed = first; seed <= last && seed >= first; ++seed)
            seeds << seed;
    }
    return seeds.isEmpty() ? few : seeds;
}

} // namespace Seeds
