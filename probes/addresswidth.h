#pragma once

#include <QString>

// "64" on a 64-bit operating system, "32" otherwise.
QString GetAddressWidth();
