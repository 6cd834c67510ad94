#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// The free bytes for this user in a folder, or nothing when unknown. Tests stand in for the file
// system with it; an empty probe asks the file system.
using FreeSpaceProbe = std::function<std::optional<qint64>(const QString& folder)>;

// The private temporary folder, checked before every use. Throws AppError when no private
// folder can be had.
QString TempFolderPath();

// The folder, made when it is not there, or empty unless it is private: ours, a real folder (not
// a link), and open to nobody else.
QString MadePrivateFolder(const QString& path);

// The private folder under the system's temporary folder: "pendrel-UID", or a fresh one when
// someone else holds that name, kept for the rest of the run. Empty when none can be had.
QString SystemPrivateFolder();

// Whether a file of the given size fits into the folder, as far as can be told.
bool FitsInFolder(const QString& folder, qint64 size, const FreeSpaceProbe& freeSpace);
