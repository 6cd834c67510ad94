#pragma once

#include <QCursor>
#include <QString>
#include <optional>

// A pointer read from a cursor (.cur) or icon (.ico) file. A cursor's hot spot comes from its
// file header; an icon's is its centre. Nothing when the file is missing or unreadable.
std::optional<QCursor> LoadPointerFile(const QString& path);
