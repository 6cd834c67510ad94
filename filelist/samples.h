#pragma once

#include <QString>

class FileList;
class Messenger;
class SettingsStore;

// Asks the desktop to open a folder or a web address.
class DesktopOpener
{
public:
    virtual ~DesktopOpener() = default;
    virtual void openFolder(const QString& path) = 0;
};

inline const QString kSampleKey = QStringLiteral("quillmar");

QString ScrambleText(const QString& text, const QString& key);
QString UnscrambleText(const QString& text, const QString& key);

// The user's own copy of the sample files: $XDG_DATA_HOME/pendrel/Samples.
QString SamplesFolder();
// Copies the shipped samples to the user's copy when that folder does not exist yet.
void EnsureUserSamples();

void RecordSampleFiles(SettingsStore& settings);
bool IsInList(const FileList& list, const QString& text);
void LoadSampleFiles(FileList& list, SettingsStore& settings, Messenger& messenger, DesktopOpener& opener);
