/*
 * Holds two values and compares them member by member. The constructors that take values build
 * defaults first and then assign, so both types need a default constructor and assignment.
 */
#pragma once
// A plain value pair; the settings file keeps (qualified key, value) pairs of strings.

template <typename A, typename B>
class PairT {
public:
    PairT() : m_first(), m_second() {}
    PairT(const A& a, const B& b) : m_first(), m_second()
    {
        m_first = a;
        m_second = b;
    }
    PairT(const PairT& other) : m_first(), m_second() { *this = other; }
    PairT& operator=(const PairT& other)
    {
        m_first = other.m_first;
        m_second = other.m_second;
        return *this;
    }

    A GetFirst() const { return m_first; }
    B GetSecond() const { return m_second; }
    // Refers to the stored member, so changes reach the pair; GetFirst returns a copy.
    A& First() { return m_first; }
    B& Second() { return m_second; }
    const A& First() const { return m_first; }
    const B& Second() const { return m_second; }

    // Both members must match: equal keys with different values are different pairs.
    bool operator==(const PairT& other) const { return m_first == other.m_first && m_second == other.m_second; }
    bool operator!=(const PairT& other) const { return !(*this == other); }

protected:
    A m_first;
    B m_second;
};
