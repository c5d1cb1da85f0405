#include "CVector2D.h"

#include <cmath>
#include <numbers>

CVector2D CVector2D::FromPolar(double dLength, float fAngle)
{
    return CVector2D(std::cos(double(fAngle)) * dLength, std::sin(double(fAngle)) * dLength);
}

double CVector2D::GetLength() const
{
    return std::sqrt(m_dX * m_dX + m_dY * m_dY);
}

double CVector2D::GetAngle() const
{
    if (m_dX == 0.0 && m_dY == 0.0)
        return 0.0;
    // atan2 gives -pi for a negative x with a y of -0.0 (or one too small to move the result),
    // which is the direction of pi in the range (-pi, pi].
    const double dAngle = std::atan2(m_dY, m_dX);
    return dAngle == -std::numbers::pi ? std::numbers::pi : dAngle;
}

void CVector2D::Rotate(float fDelta)
{
    *this = FromPolar(GetLength(), float(GetAngle() + fDelta));
}
