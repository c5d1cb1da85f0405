#pragma once
// The root of everything placed on the playfield: where it is, how large, and whether its
// image is on the drawing surface. It draws nothing itself.

#include "CIntPoint.h"
#include "CIntRect.h"
#include "CIntSize.h"

class CGraphicalObject {
public:
    CGraphicalObject();                                     // at (0, 0), extent (0, 0), invisible
    CGraphicalObject(const CGraphicalObject& other);        // default construction, then assignment
    virtual ~CGraphicalObject();

    // Goes through the virtual SetPosition, so a derived class sees the new position.
    CGraphicalObject& operator=(const CGraphicalObject& other);

    // The position setters are virtual so that a derived class can keep further position
    // state in step with the integer position.
    virtual void SetX(int nX);
    virtual void SetY(int nY);
    virtual void SetPosition(const CIntPoint& ptPosition);

    int GetX() const { return m_ptPosition.GetX(); }
    int GetY() const { return m_ptPosition.GetY(); }
    const CIntPoint& GetPosition() const { return m_ptPosition; }

    int GetWidth() const { return m_size.GetCX(); }
    int GetHeight() const { return m_size.GetCY(); }
    const CIntSize& GetSize() const { return m_size; }
    void SetSize(const CIntSize& size) { m_size = size; }  // no virtual dispatch, nothing else changes

    CIntRect GetRect() const;                               // {x, y, x + cx, y + cy}

    int IsVisible() const { return m_bVisible; }
    void SetVisible(int bVisible) { m_bVisible = bVisible; }

protected:
    CIntPoint m_ptPosition;
    CIntSize m_size;
    int m_bVisible;
};
