/*
 * Keeps an object's position, size and visibility and derives its rectangle from them; copy
 * construction runs through the assignment operator.
 */
#include "CGraphicalObject.h"

CGraphicalObject::CGraphicalObject()
    : m_ptPosition(0, 0), m_size(0, 0), m_bVisible(0)
{
}

CGraphicalObject::CGraphicalObject(const CGraphicalObject& other)
    : CGraphicalObject()
{
    *this = other;
}

CGraphicalObject::~CGraphicalObject() = default;

CGraphicalObject& CGraphicalObject::operator=(const CGraphicalObject& other)
{
    SetPosition(other.m_ptPosition);
    m_size = other.m_size;
    m_bVisible = other.m_bVisible;
    return *this;
}

void CGraphicalObject::SetX(int nX)
{
    m_ptPosition.SetX(nX);
}

void CGraphicalObject::SetY(int nY)
{
    m_ptPosition.SetY(nY);
}

void CGraphicalObject::SetPosition(const CIntPoint& ptPosition)
{
    m_ptPosition = ptPosition;
}

CIntRect CGraphicalObject::GetRect() const
{
    // Right and bottom lie just outside the object: x 10 with width 5 gives right 15 and covers 10
    // to 14.
    return CIntRect(m_ptPosition, m_size.GetCX(), m_size.GetCY());
}
