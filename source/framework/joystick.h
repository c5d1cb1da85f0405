#pragma once
// One joystick of the multimedia joystick service: its axis ranges read once, its position as a
// deflection in thousandths, its buttons, and the periodic joystick messages to a window.

#include "CIntPoint.h"
#include "mm.h"
#include "wintypes.h"

class CWnd;

class CJoystick {
public:
    // Queries the capabilities of joystick nJoyID once; a failure is kept for IsValid.
    explicit CJoystick(UINT nJoyID);

    // The capability query succeeded.
    bool IsValid() const { return m_nError == 0; }
    // Deflection of x and y: about -1000 .. 1000, 0 at the resting centre. (0, 0) for a joystick
    // whose query failed or that cannot be read now.
    CIntPoint GetPosition() const;
    // Every button of nMask is pressed now.
    bool IsButtonDown(UINT nMask) const;
    // Sends this joystick's messages to pWnd every nPeriod ms (with bChanged FALSE, whether or
    // not anything changed). Returns the service's result unchanged.
    MMRESULT SetCapture(CWnd* pWnd, UINT nPeriod, BOOL bChanged);
    // Stops this joystick's messages; the service's result.
    MMRESULT ReleaseCapture();

private:
    UINT m_nJoyID;
    UINT m_nError;                  // result of the capability query; 0 is success
    int m_nHalfX;                   // (x max - x min) / 2
    int m_nMidX;                    // x max - m_nHalfX
    int m_nHalfY;
    int m_nMidY;
    CWnd* m_pCaptureWnd = nullptr;  // window last given to SetCapture
};
