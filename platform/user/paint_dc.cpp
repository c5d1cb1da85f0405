#include "user.h"

CPaintDC::CPaintDC(CWnd* pWnd)
    : m_ps {}
    , m_pWnd(pWnd)
{
    // The painting DC is the window's (its own DC); this object only borrows it.
    if (m_pWnd && m_pWnd->BeginPaint(&m_ps) && m_ps.hdc)
        Attach(m_ps.hdc);
}

CPaintDC::~CPaintDC()
{
    Detach();
    if (m_pWnd)
        m_pWnd->EndPaint(&m_ps);
}
