#pragma once

#include <QColor>
#include <QString>
#include <QVariantMap>

#include <memory>

class RC4Cipher;

// The program's preferences in memory: names (trimmed of white space) to text
// values, with a mark for changes not yet saved. Where they live between runs
// is a subclass's business: it handles the three events below, which the
// store raises to open, load and save its persistent copy.
class AppPreferences
{
public:
    virtual ~AppPreferences();
    AppPreferences(const AppPreferences &) = delete;
    AppPreferences &operator=(const AppPreferences &) = delete;

    // The typed reads. A missing preference first gets the default's text form
    // (setPreference with the save flag given); then the stored text is read
    // back into value, so a default comes back as its text reads.
    virtual void addBooleanPreference(const QString &name, bool &value, bool defaultValue, bool save);
    virtual void addColorPreference(const QString &name, QColor &value, const QColor &defaultValue, bool save);
    virtual void addDoublePreference(const QString &name, double &value, double defaultValue, bool save);
    virtual void addIntegerPreference(const QString &name, qint64 &value, qint64 defaultValue, bool save);
    virtual void addStringPreference(const QString &name, QString &value, const QString &defaultValue, bool save);

    // The stored text, or the empty text when the name is not held.
    virtual QString getPreference(const QString &name) const;
    // Whether anything was set since the last save that completed.
    virtual bool isDirty() const;
    // Raises LoadPrefs: the subclass fills the dictionary in place.
    virtual void loadPreferences();
    virtual bool preferenceExists(const QString &name) const;
    // Raises SavePrefs, then clears the changed mark. A failing save lets its
    // error through and leaves the mark set.
    virtual void savePreferences();
    // Marks the store changed (first, so a failure leaves it marked), stores
    // the value and, with save set, saves the whole store at once.
    virtual void setPreference(const QString &name, const QString &value, bool save);

protected:
    // Keeps the encryption key, which the store hands to LoadPrefs and
    // SavePrefs; the subclass then calls openStore.
    explicit AppPreferences(const QString &encryptionKey);

    // Raises Open with the three texts and, when it succeeds, loads. Never
    // throws: a store whose persistent copy cannot be opened or read starts
    // with what was read so far.
    void openStore(const QString &first, const QString &storeName);

    // RC4 over the UTF-8 bytes of the text under the key, handed back as
    // Base64 so the enciphered bytes stay plain text; decryptData turns that
    // text back into the data. Equal data under equal keys gives equal texts.
    virtual QString decryptData(const QString &data, const QString &key);
    virtual QString encryptData(const QString &data, const QString &key);
    // The name with white space trimmed from both ends.
    virtual QString prepareName(const QString &name) const;

    // The events, for a subclass to handle; here they do nothing.
    virtual void Event_Open(const QString &first, const QString &storeName, const QString &encryptionKey);
    virtual void Event_LoadPrefs(QVariantMap &preferences, const QString &encryptionKey);
    virtual void Event_SavePrefs(const QVariantMap &preferences, const QString &encryptionKey);

private:
    bool m_dirty = false;
    std::unique_ptr<RC4Cipher> m_encoder;
    QVariantMap m_preferences;
    QString m_encryptionKey;
};
