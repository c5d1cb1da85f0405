#include "user.h"

#include "window_internal.h"

namespace {

CWinApp* s_app = nullptr;

} // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(lpszAppName)
{
    s_app = this;
}

CWinApp::~CWinApp()
{
    if (s_app == this)
        s_app = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    MSG msg;
    while (PumpOneMessage(&msg, TRUE)) {
    }
    m_nExitCode = int(msg.wParam);
    return ExitInstance();
}

int CWinApp::ExitInstance()
{
    return m_nExitCode;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg)
        return FALSE;
    CWnd* target = CWnd::FromHandle(pMsg->hwnd);
    if (target && target->PreTranslateMessage(pMsg))
        return TRUE;
    if (m_pMainWnd && m_pMainWnd != target && m_pMainWnd->m_hWnd && m_pMainWnd->PreTranslateMessage(pMsg))
        return TRUE;
    return FALSE;
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    return ::LoadIcon(m_hInstance, lpszResourceName);
}

CWinApp* AfxGetApp()
{
    return s_app;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    CWnd* main = s_app ? s_app->m_pMainWnd : nullptr;
    if (main && main->m_hWnd)
        return main->MessageBox(lpszText, nullptr, nType);
    return ::MessageBox(nullptr, lpszText, s_app && s_app->m_pszAppName ? s_app->m_pszAppName : "", nType);
}

int RunApplication(CWinApp& app, int nCmdShow)
{
    app.m_nCmdShow = nCmdShow;
    const bool bStarted = app.InitInstance();
    // Without a main window nothing could ever end the loop (no close, no quit command): a
    // start-up that leaves none has failed as surely as one that says so.
    const bool bHasWindow = app.m_pMainWnd != nullptr && ::IsWindow(app.m_pMainWnd->m_hWnd);
    if (bStarted && bHasWindow)
        return app.Run();
    if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd)
        app.m_pMainWnd->DestroyWindow();
    // A failed start never reports success to the shell.
    const int nCode = app.ExitInstance();
    return nCode != 0 ? nCode : 1;
}
