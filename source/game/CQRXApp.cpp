#include "CQRXApp.h"

#include "CQRXWnd.h"
#include "gamevalues.h"

#include <ctime>
#include <new>

BOOL CQRXApp::InitInstance()
{
    SetMessageQueue(50);
    // Two starts in the same second play the same paddle and the same wall.
    SeedRandom(static_cast<unsigned int>(std::time(nullptr)));
    HICON hIcon = LoadIcon("QRXIcon");
    m_pMainWnd = new (std::nothrow) CQRXWnd(hIcon);
    if (m_pMainWnd == nullptr)
        return FALSE;
    m_pMainWnd->ShowWindow(m_nCmdShow);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}
