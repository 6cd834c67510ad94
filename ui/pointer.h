#pragma once

// The pointer setting of the window.
enum class Pointer
{
    Default = 0,
    Busy = 11,
    Hand = 99,
};
