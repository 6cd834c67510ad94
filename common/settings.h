#pragma once

#include <QHash>
#include <QString>

// Named text values of the user's settings, under the application "Marrowick" and the section
// "Pendrel". An empty text is a value, not an absence.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    virtual QString get(const QString& key, const QString& defaultValue) const = 0;
    // Writes at once; a failed write is reported and answered false, never fatal. The value then
    // still reads back for the rest of the run, so the program goes on with the user's choice.
    virtual bool save(const QString& key, const QString& value) = 0;
};

// The INI file $XDG_CONFIG_HOME/Marrowick.ini, group [Pendrel]. Nothing else touches QSettings.
// A template box writes on every keystroke, so a store that cannot be written says so once, and
// again only after a write has worked in between.
class IniSettingsStore : public SettingsStore
{
public:
    IniSettingsStore();
    explicit IniSettingsStore(const QString& filePath);
    QString get(const QString& key, const QString& defaultValue) const override;
    bool save(const QString& key, const QString& value) override;
    QString filePath() const { return m_filePath; }

private:
    QString m_filePath;
    QHash<QString, QString> m_unsaved;
    bool m_failureShown = false;
};

class MemorySettingsStore : public SettingsStore
{
public:
    QString get(const QString& key, const QString& defaultValue) const override;
    bool save(const QString& key, const QString& value) override;
    // Tests make writes fail with this.
    void setFailWrites(bool fail) { m_failWrites = fail; }
    bool contains(const QString& key) const { return m_values.contains(key); }

private:
    QHash<QString, QString> m_values;
    bool m_failWrites = false;
    bool m_failureShown = false;
};

// Whether the preview numbers rows whose new name is held ("1") or leaves them their old names
// (anything else, and the default).
inline constexpr char16_t kNumberDuplicatesKey[] = u"NumberDuplicates";
