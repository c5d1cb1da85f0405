#pragma once
// One row of bricks of the wall: a sprite array that adds nothing. It starts empty (count 0)
// and is filled by assigning a sprite array to it.

#include "csprarra.h"

class CBrick : public CSpriteArray {
public:
    CBrick() : CSpriteArray(0, 16) {}
    CBrick(const CBrick& other) = default;
    CBrick& operator=(const CBrick& other) = default;
    CBrick& operator=(const CSpriteArray& other)
    {
        CSpriteArray::operator=(other);
        return *this;
    }
};
