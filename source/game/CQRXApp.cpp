#include "CQRXApp.h"

#include "CQRXWnd.h"
#include "gamevalues.h"

#include <ctime>
#include <new>

CQRXApp::CQRXApp()
    : CWinApp("Quarrix")
{
}

BOOL CQRXApp::InitInstance()
{
    SetMessageQueue(50);
    SeedRandom(StartSeed());
    HICON hIcon = LoadIcon("QRXIcon");
    CQRXWnd* pWnd = NewMainWindow(hIcon);
    m_pMainWnd = pWnd;
    if (pWnd == nullptr) {
        ::DestroyIcon(hIcon);
        return FALSE;
    }
    if (pWnd->GetSafeHwnd() == nullptr) {
        // Without its platform window the game could never be seen nor closed; the program
        // ends instead of waiting for messages that cannot come.
        delete pWnd;
        m_pMainWnd = nullptr;
        ::DestroyIcon(hIcon);
        AfxMessageBox("The game window could not be created.", MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    pWnd->ShowWindow(m_nCmdShow);
    pWnd->UpdateWindow();
    return TRUE;
}

unsigned int CQRXApp::StartSeed() const
{
    return static_cast<unsigned int>(std::time(nullptr));
}

CQRXWnd* CQRXApp::NewMainWindow(HICON hIcon)
{
    return new (std::nothrow) CQRXWnd(hIcon);
}
