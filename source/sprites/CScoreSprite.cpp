/*
 * Adds a point value to a sprite and leaves the copying of image, position and contacts to
 * CSprite's own assignment.
 */
#include "CScoreSprite.h"

CScoreSprite::CScoreSprite()
    : m_nValue(0)
{
}

CScoreSprite::CScoreSprite(const CSprite& sprite, int nValue)
    : CSprite(sprite), m_nValue(nValue)
{
}

CScoreSprite::CScoreSprite(const CScoreSprite& other)
    : CScoreSprite()
{
    *this = other;
}

CScoreSprite& CScoreSprite::operator=(const CScoreSprite& other)
{
    CSprite::operator=(other);
    m_nValue = other.m_nValue;
    return *this;
}
