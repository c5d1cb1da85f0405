#pragma once
// The application: builds and shows the one main window.

#include "user.h"

class CQRXApp : public CWinApp {
public:
    // Seeds the random generator with the calendar time, builds the main window with the
    // program's icon and shows it; FALSE ends the program at once.
    BOOL InitInstance() override;
};
