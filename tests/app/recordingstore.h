/*
 * A preferences store for tests that keeps its persistent copy in a QVariantMap and logs each
 * Open, LoadPrefs and SavePrefs callback it receives into events. failOpen is fixed at
 * construction, where openStore runs; failSave is a field tests may set afterwards.
 */
#pragma once

#include "apppreferences.h"
#include "errors.h"

#include <QStringList>
#include <QVariantMap>

// A store whose persistent copy is a map in memory; it records the events it
// gets and fails the ones it is told to.
class RecordingStore : public AppPreferences
{
public:
    explicit RecordingStore(QVariantMap persistent = {}, bool failOpen = false)
        : AppPreferences(QStringLiteral("the key")), persistent(std::move(persistent)), failOpen(failOpen)
    {
        openStore(QStringLiteral("first"), QStringLiteral("name"));
    }

    using AppPreferences::decryptData;
    using AppPreferences::encryptData;

    QVariantMap persistent;
    bool failOpen = false;
    bool failSave = false;
    QStringList events;
    QList<QVariantMap> saved;

protected:
    void Event_Open(const QString &first, const QString &storeName, const QString &key) override
    {
        events << QStringLiteral("Open %1 %2 %3").arg(first, storeName, key);
        if (failOpen)
            throw NilObjectException(QStringLiteral("no defaults"));
    }
    void Event_LoadPrefs(QVariantMap &preferences, const QString &key) override
    {
        events << QStringLiteral("LoadPrefs %1").arg(key);
        // The whole map is replaced, so entries the caller held before loading are dropped.
        preferences = persistent;
    }
    void Event_SavePrefs(const QVariantMap &preferences, const QString &key) override
    {
        events << QStringLiteral("SavePrefs %1").arg(key);
        // The throw comes before any recording, so a failed save leaves saved and persistent
        // unchanged.
        if (failSave)
            throw BrvError(QStringLiteral("disk full"));
        saved << preferences;
        // A later load returns what was saved, giving a round trip.
        persistent = preferences;
    }
};

