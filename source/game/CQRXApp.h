#pragma once
// The application: builds and shows the one main window.

#include "user.h"

class CQRXWnd;

class CQRXApp : public CWinApp {
public:
    // The program's name, "Quarrix", is the caption of a message box shown before any window.
    CQRXApp();

    // Seeds the random generator with StartSeed, builds the main window with the program's icon
    // and shows it. FALSE ends the program at once: when no window object was obtained, and when
    // its platform window could not be created (after saying so in a message box).
    BOOL InitInstance() override;

protected:
    // The seed of the random generator: the calendar time in seconds, so two starts in the same
    // second play the same paddle and the same wall.
    virtual unsigned int StartSeed() const;
    // The main window object for that icon; null when there is no memory for it.
    virtual CQRXWnd* NewMainWindow(HICON hIcon);
};
