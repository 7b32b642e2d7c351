/*
 * Holds preferences as a QVariantMap from trimmed names to text, read by name through
 * getPreference. Each typed add method writes a missing default through setPreference, which marks
 * the store changed, inserts the text and, when asked, saves through savePreferences; the value is
 * then read back from the map. openStore raises Open and then LoadPrefs, and every save raises
 * SavePrefs, each with the key given at construction.
 */
#include "apppreferences.h"

#include "qsmiscui.h"
#include "qsstring.h"
#include "qsstringui.h"
#include "rc4cipher.h"
#include "textnumber.h"

#include <QLocale>

AppPreferences::AppPreferences(const QString &encryptionKey)
    : m_encryptionKey(encryptionKey)
{
}

AppPreferences::~AppPreferences() = default;

void AppPreferences::openStore(const QString &first, const QString &storeName)
{
    try {
        Event_Open(first, storeName, m_encryptionKey);
        loadPreferences();
    } catch (...) {
        // A store that cannot reach its persistent copy still works, with what
        // it holds: the program starts on its defaults.
    }
}

void AppPreferences::addBooleanPreference(const QString &name, bool &value, bool defaultValue, bool save)
{
    if (!preferenceExists(name))
        setPreference(name, QSString::Str(defaultValue), save);
    // Only stored text equal to "true" ignoring case, such as "TRUE", gives true; any other text,
    // including "1" or the empty text of a missing name, gives false.
    value = getPreference(name).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void AppPreferences::addColorPreference(const QString &name, QColor &value, const QColor &defaultValue, bool save)
{
    if (!preferenceExists(name))
        setPreference(name, QSString::Str(defaultValue), save);
    value = QSMisc::stringToColor(getPreference(name));
}

void AppPreferences::addDoublePreference(const QString &name, double &value, double defaultValue, bool save)
{
    if (!preferenceExists(name))
        setPreference(name, QString::number(defaultValue, 'g', QLocale::FloatingPointShortest), save);
    value = TextNumber::toDouble(getPreference(name));
}

void AppPreferences::addIntegerPreference(const QString &name, qint64 &value, qint64 defaultValue, bool save)
{
    if (!preferenceExists(name))
        setPreference(name, QString::number(defaultValue), save);
    value = TextNumber::toInt64(getPreference(name));
}

void AppPreferences::addStringPreference(const QString &name, QString &value, const QString &defaultValue,
                                         bool save)
{
    if (!preferenceExists(name))
        setPreference(name, defaultValue, save);
    value = getPreference(name);
}

QString AppPreferences::decryptData(const QString &data, const QString &key)
{
    RC4Cipher cipher(key.toUtf8());
    // Undoes encryptData step by step in reverse order: the Base64 text becomes bytes, the cipher
    // runs under the same key, and the bytes are read as UTF-8.
    return QString::fromUtf8(cipher.crypt(QByteArray::fromBase64(data.toLatin1())));
}

QString AppPreferences::encryptData(const QString &data, const QString &key)
{
    m_encoder = std::make_unique<RC4Cipher>(key.toUtf8());
    return QString::fromLatin1(m_encoder->crypt(data.toUtf8()).toBase64());
}

QString AppPreferences::getPreference(const QString &name) const
{
    // The name is trimmed as it is on insert, so " Width " and "Width" find the same entry.
    const auto found = m_preferences.constFind(prepareName(name));
    if (found == m_preferences.constEnd())
        return QString();
    return found->toString();
}

bool AppPreferences::isDirty() const
{
    return m_dirty;
}

void AppPreferences::loadPreferences()
{
    Event_LoadPrefs(m_preferences, m_encryptionKey);
}

bool AppPreferences::preferenceExists(const QString &name) const
{
    return m_preferences.contains(prepareName(name));
}

QString AppPreferences::prepareName(const QString &name) const
{
    return name.trimmed();
}

void AppPreferences::savePreferences()
{
    Event_SavePrefs(m_preferences, m_encryptionKey);
    m_dirty = false;
}

void AppPreferences::setPreference(const QString &name, const QString &value, bool save)
{
    m_dirty = true;
    // Replaces any value already held under the trimmed name, so setting a name twice leaves one
    // entry.
    m_preferences.insert(prepareName(name), value);
    if (save)
        savePreferences();
}

void AppPreferences::Event_Open(const QString &, const QString &, const QString &)
{
}

void AppPreferences::Event_LoadPrefs(QVariantMap &, const QString &)
{
}

void AppPreferences::Event_SavePrefs(const QVariantMap &, const QString &)
{
}
