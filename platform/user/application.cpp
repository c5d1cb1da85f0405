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
    while (PumpMessage()) {
    }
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

BOOL CWinApp::PumpMessage()
{
    MSG msg;
    if (!PumpOneMessage(&msg, TRUE)) {
        m_nExitCode = int(msg.wParam);
        return FALSE;
    }
    return TRUE;
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    return ::LoadIcon(m_hInstance, lpszResourceName);
}

CWinApp* AfxGetApp()
{
    return s_app;
}

CWnd* AfxGetMainWnd()
{
    return s_app ? s_app->m_pMainWnd : nullptr;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    CWnd* main = AfxGetMainWnd();
    if (main && main->m_hWnd)
        return main->MessageBox(lpszText, nullptr, nType);
    return ::MessageBox(nullptr, lpszText, s_app && s_app->m_pszAppName ? s_app->m_pszAppName : "", nType);
}

int RunApplication(CWinApp& app, int nCmdShow)
{
    app.m_nCmdShow = nCmdShow;
    if (!app.InitInstance()) {
        if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd)
            app.m_pMainWnd->DestroyWindow();
        return app.ExitInstance();
    }
    return app.Run();
}
