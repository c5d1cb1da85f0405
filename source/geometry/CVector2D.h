#pragma once
// A two-component vector of doubles: the exact position and velocity of moving sprites.

class CVector2D {
public:
    CVector2D(double x, double y) : m_dX(x), m_dY(y) {}

    // (cos(angle) * length, sin(angle) * length); the angle is single precision, in radians.
    static CVector2D FromPolar(double dLength, float fAngle);

    double GetX() const { return m_dX; }
    double GetY() const { return m_dY; }
    double& X() { return m_dX; }
    double& Y() { return m_dY; }
    void SetX(double x) { m_dX = x; }
    void SetY(double y) { m_dY = y; }

    CVector2D& operator+=(const CVector2D& v)
    {
        m_dX += v.m_dX;
        m_dY += v.m_dY;
        return *this;
    }
    CVector2D& operator-=(const CVector2D& v)
    {
        m_dX -= v.m_dX;
        m_dY -= v.m_dY;
        return *this;
    }
    CVector2D operator-(const CVector2D& v) const { return CVector2D(m_dX - v.m_dX, m_dY - v.m_dY); }

    double GetLength() const;
    // 0 for the zero vector, otherwise atan2(y, x) in (-pi, pi].
    double GetAngle() const;
    // Turns by fDelta radians: FromPolar of the length and of (angle + delta) taken as a float,
    // so every rotation carries single-precision error.
    void Rotate(float fDelta);

    double m_dX;
    double m_dY;
};
