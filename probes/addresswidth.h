#pragma once

#include <QString>
#include <functional>

// "64" on a 64-bit operating system, "32" otherwise. Asked afresh on every call.
QString GetAddressWidth();

// Tests give the answer the probe returns; an empty function restores the system's.
void SetAddressWidthAnswer(std::function<QString()> answer);
