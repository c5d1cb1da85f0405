#pragma once
// A sprite that moves by itself: an exact position in doubles and a velocity per game tick.
// It advances in sub-steps of at most one pixel per axis, so that the pixel-exact collision
// test cannot skip over a thin obstacle. The integer position always follows the exact one
// by truncation toward zero.

#include "CSprite.h"
#include "CVector2D.h"

class CSpeedSprite : public CSprite {
public:
    CSpeedSprite();                                             // both vectors (0, 0)
    // The sprite part is copied (image shared); the exact position starts at the source's
    // integer position.
    CSpeedSprite(const CSprite& sprite, const CVector2D& vecSpeed);
    CSpeedSprite(const CSpeedSprite& other);
    CSpeedSprite& operator=(const CSpeedSprite& other);

    void SetX(int nX) override;                                 // SetPosX(nX)
    void SetY(int nY) override;                                 // SetPosY(nY)
    void SetPosition(const CIntPoint& ptPosition) override;     // SetPosX, then SetPosY

    // Store the exact coordinate; the integer one becomes its truncation toward zero and
    // the contact list is emptied.
    void SetPosX(double dX);
    void SetPosY(double dY);
    double GetPosX() const { return m_vecPosition.GetX(); }
    double GetPosY() const { return m_vecPosition.GetY(); }

    double GetSpeedX() const { return m_vecSpeed.GetX(); }
    double GetSpeedY() const { return m_vecSpeed.GetY(); }
    void SetSpeedX(double dX);                                  // the position is not touched
    void SetSpeedY(double dY);
    void SetSpeed(const CVector2D& vecSpeed) { m_vecSpeed = vecSpeed; }

    // ceil(max(|vx|, |vy|)): sub-steps per tick that keep each within one pixel per axis.
    double GetStepCount() const;
    void Step();                                                // one sub-step; not redrawn
    // Turns the velocity away from the sides named by Collide's bits; returns nBits.
    int Bounce(int nBits);

protected:
    CVector2D m_vecPosition;
    CVector2D m_vecSpeed;
};
