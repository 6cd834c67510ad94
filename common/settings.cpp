/*
 * Reads and writes named text settings, either through an INI file or a hash held in memory.
 * IniSettingsStore opens a fresh QSettings on its file, in group kGroup, for every get and save. A
 * value whose write failed is kept in m_unsaved and read back from there. Both stores pass each
 * write's outcome to ReportWriteOutcome, which shows one warning per run of consecutive failures,
 * tracked in each store's own m_failureShown.
 */
#include "common/settings.h"

#include "common/branding.h"
#include "common/messenger.h"

#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
const QString kGroup = u"Pendrel"_s;

// Answers the write's outcome; a failure is shown the first time of a run of failures.
bool ReportWriteOutcome(bool written, bool& failureShown, const QString& key, const QString& where)
{
    // A write that works clears the flag, so the next failure warns again.
    if (written) {
        failureShown = false;
        return true;
    }
    if (!failureShown) {
        failureShown = true;
        messenger().showMessage(u"The setting \""_s + key + u"\" could not be saved in "_s + where +
                                    u". Choices made now may not be remembered next time."_s,
                                ApplicationTitle(), MessageIcon::Warning);
    }
    return false;
}
} // namespace

IniSettingsStore::IniSettingsStore()
    : IniSettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       u"/Marrowick.ini"_s)
{}

IniSettingsStore::IniSettingsStore(const QString& filePath) : m_filePath(filePath)
{}

QString IniSettingsStore::get(const QString& key, const QString& defaultValue) const
{
    // A value that failed to save is answered ahead of the file, so the user's choice holds for
    // the rest of the run.
    if (const auto it = m_unsaved.constFind(key); it != m_unsaved.cend())
        return it.value();
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(kGroup);
    return settings.value(key, defaultValue).toString();
}

bool IniSettingsStore::save(const QString& key, const QString& value)
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(kGroup);
    settings.setValue(key, value);
    settings.sync();
    // Only the status after sync() shows whether the value reached the file.
    const bool written = settings.status() == QSettings::NoError;
    // Once written, the held copy goes, so later reads come from the file again.
    if (written)
        m_unsaved.remove(key);
    else
        m_unsaved.insert(key, value);
    return ReportWriteOutcome(written, m_failureShown, key, u"\""_s + m_filePath + u'"');
}

QString MemorySettingsStore::get(const QString& key, const QString& defaultValue) const
{
    return m_values.value(key, defaultValue);
}

bool MemorySettingsStore::save(const QString& key, const QString& value)
{
    m_values.insert(key, value);
    // The value is kept either way; only the reported outcome follows m_failWrites.
    return ReportWriteOutcome(!m_failWrites, m_failureShown, key, u"the settings store"_s);
}
