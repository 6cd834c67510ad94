#pragma once

#include <QString>

// Leading and trailing spaces removed, as the classic Trim does; tabs and other blanks stay.
QString TrimSpaces(const QString& text);
