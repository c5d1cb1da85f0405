// The window measurements of the CVirtDC module, apart so that programs drawing without a
// window do not need the window library.

#include "CVirtDC.h"
#include "user.h"

CIntSize CVirtualDC::GetWindowSize(CWnd* pWnd)
{
    RECT rc{ 0, 0, 0, 0 };
    if (pWnd != nullptr)
        pWnd->GetWindowRect(&rc);
    return CIntSize(rc.right - rc.left, rc.bottom - rc.top);
}

CIntSize CVirtualDC::GetClientSize(CWnd* pWnd)
{
    RECT rc{ 0, 0, 0, 0 };
    if (pWnd != nullptr)
        pWnd->GetClientRect(&rc);
    return CIntSize(rc.right - rc.left, rc.bottom - rc.top);
}

CIntPoint CVirtualDC::GetWindowPosition(CWnd* pWnd)
{
    RECT rc{ 0, 0, 0, 0 };
    if (pWnd != nullptr)
        pWnd->GetWindowRect(&rc);
    return CIntPoint(rc.left, rc.top);
}
