/*
 * Moves a sprite by fractions of its velocity, keeping an exact position beside the integer one.
 * The position setters all end in SetPosX or SetPosY, which write both forms together. Calling
 * Step as often as GetStepCount says covers one tick, and Bounce changes only the velocity used by
 * later steps.
 */
#include "CSpeedSprite.h"

#include <algorithm>
#include <cmath>

CSpeedSprite::CSpeedSprite()
    : m_vecPosition(0.0, 0.0), m_vecSpeed(0.0, 0.0)
{
}

CSpeedSprite::CSpeedSprite(const CSprite& sprite, const CVector2D& vecSpeed)
    : CSprite(sprite), m_vecPosition(0.0, 0.0), m_vecSpeed(vecSpeed)
{
    // CSprite's copy ran before this class's overrides took effect, so the exact position is still
    // (0, 0).
    SetPosX(sprite.GetX());
    SetPosY(sprite.GetY());
}

CSpeedSprite::CSpeedSprite(const CSpeedSprite& other)
    : CSpeedSprite()
{
    *this = other;
}

CSpeedSprite& CSpeedSprite::operator=(const CSpeedSprite& other)
{
    CSprite::operator=(other);
    // The base assignment goes through SetPosition, which leaves whole numbers here; copying
    // afterwards brings back the fraction, 3.7 instead of 3.0.
    m_vecPosition = other.m_vecPosition;
    m_vecSpeed = other.m_vecSpeed;
    return *this;
}

void CSpeedSprite::SetX(int nX)
{
    SetPosX(nX);
}

void CSpeedSprite::SetY(int nY)
{
    SetPosY(nY);
}

void CSpeedSprite::SetPosition(const CIntPoint& ptPosition)
{
    SetPosX(ptPosition.GetX());
    SetPosY(ptPosition.GetY());
}

void CSpeedSprite::SetPosX(double dX)
{
    m_vecPosition.SetX(dX);
    // The conversion to int truncates toward zero, as the integer position must.
    CSprite::SetX(static_cast<int>(dX));
}

void CSpeedSprite::SetPosY(double dY)
{
    m_vecPosition.SetY(dY);
    CSprite::SetY(static_cast<int>(dY));
}

void CSpeedSprite::SetSpeedX(double dX)
{
    m_vecSpeed.SetX(dX);
}

void CSpeedSprite::SetSpeedY(double dY)
{
    m_vecSpeed.SetY(dY);
}

double CSpeedSprite::GetStepCount() const
{
    // A speed of (3, -4.5) gives 5 sub-steps of 0.6 and -0.9.
    return std::ceil(std::max(std::fabs(m_vecSpeed.GetX()), std::fabs(m_vecSpeed.GetY())));
}

void CSpeedSprite::Step()
{
    const double dSteps = GetStepCount();
    // A sprite at rest has no sub-steps, and dividing by zero would spoil the position.
    if (dSteps == 0.0)
        return;
    SetPosX(GetPosX() + m_vecSpeed.GetX() / dSteps);
    SetPosY(GetPosY() + m_vecSpeed.GetY() / dSteps);
}

int CSpeedSprite::Bounce(int nBits)
{
    // Later bits win over earlier ones of the same pair: both vertical bits send the sprite
    // up, both horizontal ones send it left.
    if (nBits & HIT_TOP)
        SetSpeedY(std::fabs(m_vecSpeed.GetY()));
    if (nBits & HIT_BOTTOM)
        SetSpeedY(-std::fabs(m_vecSpeed.GetY()));
    if (nBits & HIT_LEFT)
        SetSpeedX(std::fabs(m_vecSpeed.GetX()));
    if (nBits & HIT_RIGHT)
        SetSpeedX(-std::fabs(m_vecSpeed.GetX()));
    return nBits;
}
