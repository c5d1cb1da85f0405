#pragma once
// A sprite worth a number of points (the bonus item). The value has no effect on drawing.

#include "CSprite.h"

class CScoreSprite : public CSprite {
public:
    CScoreSprite();                                             // worth 0
    CScoreSprite(const CSprite& sprite, int nValue);            // sprite part copied, image shared
    CScoreSprite(const CScoreSprite& other);
    CScoreSprite& operator=(const CScoreSprite& other);

    int GetValue() const { return m_nValue; }
    void SetValue(int nValue) { m_nValue = nValue; }

protected:
    int m_nValue;
};
