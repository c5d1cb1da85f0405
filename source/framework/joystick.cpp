#include "joystick.h"

#include "user.h"

#include <cstdint>

CJoystick::CJoystick(UINT nJoyID)
    : m_nJoyID(nJoyID), m_nHalfX(0), m_nMidX(0), m_nHalfY(0), m_nMidY(0)
{
    JOYCAPS caps{};
    m_nError = joyGetDevCaps(m_nJoyID, &caps, sizeof caps);
    if (m_nError != JOYERR_NOERROR)
        return;
    // The halves are unsigned differences halved by a shift, so an odd range loses its remainder.
    m_nHalfX = static_cast<int>((caps.wXmax - caps.wXmin) >> 1);
    m_nMidX = static_cast<int>(caps.wXmax - static_cast<UINT>(m_nHalfX));
    m_nHalfY = static_cast<int>((caps.wYmax - caps.wYmin) >> 1);
    m_nMidY = static_cast<int>(caps.wYmax - static_cast<UINT>(m_nHalfY));
}

namespace {

// (raw - half) * 1000 / mid, truncating toward zero. Worked in 64 bits so that no device range
// can overflow the product; an axis without a range (mid 0) reads as resting.
int Deflection(UINT nRaw, int nHalf, int nMid)
{
    if (nMid == 0)
        return 0;
    std::int64_t n = (static_cast<std::int64_t>(nRaw) - nHalf) * 1000 / nMid;
    return static_cast<int>(n);
}

} // namespace

CIntPoint CJoystick::GetPosition() const
{
    JOYINFO info{};
    if (!IsValid() || joyGetPos(m_nJoyID, &info) != JOYERR_NOERROR)
        return CIntPoint(0, 0);
    return CIntPoint(Deflection(info.wXpos, m_nHalfX, m_nMidX),
                     Deflection(info.wYpos, m_nHalfY, m_nMidY));
}

bool CJoystick::IsButtonDown(UINT nMask) const
{
    JOYINFO info{};
    if (joyGetPos(m_nJoyID, &info) != JOYERR_NOERROR)
        return false;
    return (info.wButtons & nMask) == nMask;
}

MMRESULT CJoystick::SetCapture(CWnd* pWnd, UINT nPeriod, BOOL bChanged)
{
    m_pCaptureWnd = pWnd;
    return joySetCapture(pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr, m_nJoyID, nPeriod, bChanged);
}

MMRESULT CJoystick::ReleaseCapture()
{
    return joyReleaseCapture(m_nJoyID);
}
