#pragma once
// A pause that keeps the program's windows alive: constructing one waits the given number of
// milliseconds by the tick count while handing every arriving message to its window, so painting,
// input and timers go on. It polls without sleeping. A quit request ends the wait early and stays
// in the queue for the main message loop.

#include "wintypes.h"

class CMessageWait {
public:
    explicit CMessageWait(DWORD dwDuration);

private:
    DWORD m_dwStart;                // tick count at construction
    DWORD m_dwDuration;
};
