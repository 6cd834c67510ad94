#pragma once

#include <QString>

// Points HOME, the XDG folders and TEMP at private folders below root and selects the offscreen
// platform, so that no test touches the real user's files or depends on the machine's display.
void IsolateFromUser(const QString& root);
