#include "user.h"

CPaintDC::CPaintDC(CWnd* pWnd)
    : m_ps {}
    , m_pWnd(pWnd)
{
    // The painting DC is the window's (with CS_OWNDC its own DC); this object only borrows it.
    if (m_pWnd && m_pWnd->BeginPaint(&m_ps) && m_ps.hdc)
        Attach(m_ps.hdc);
}

CPaintDC::~CPaintDC()
{
    Detach();
    if (m_pWnd)
        m_pWnd->EndPaint(&m_ps);
}

CClientDC::CClientDC(CWnd* pWnd)
    : m_pWnd(pWnd)
    , m_pDC(pWnd ? pWnd->GetDC() : nullptr)
{
    if (m_pDC)
        Attach(m_pDC->m_hDC);
}

CClientDC::~CClientDC()
{
    Detach();
    if (m_pWnd && m_pDC)
        m_pWnd->ReleaseDC(m_pDC);
}
