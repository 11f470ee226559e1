/*
 * Holds a pair of line segments as its own copies, built from the end points of those passed in,
 * either of which may be null. Hashing and matching use the first segment alone.
 */
#include "bsmmesh/master_slave_pair.h"

#include "halvane/Diagnostics.h"

master_slave_pair::master_slave_pair(const bsm_lineseg* first, const bsm_lineseg* second, int pairKind)
    : kind(pairKind)
{
    if (first)
        m_first = std::make_unique<bsm_lineseg>(first->From, first->To);
    if (second)
        m_second = std::make_unique<bsm_lineseg>(second->From, second->To);
}

master_slave_pair::~master_slave_pair() = default;

int32_t master_slave_pair::HashValue() const
{
    if (!m_first)
        return 0;
    return bsm_lineseg_hash_traits::Key(m_first.get());
}

bool master_slave_pair::SameEndPoints(const bsm_point* a, const bsm_point* b) const
{
    return m_first && m_first->JoinsPoints(a, b);
}

// Neither kind nor the second segments are compared; a pair without a first segment matches
// nothing. The -1 in the log stands for a missing end point.
bool master_slave_pair::MatchOuterSegments(const master_slave_pair* other) const
{
    if (!other || !other->m_first || !m_first)
        return false;
    const bsm_lineseg* o = other->m_first.get();
    TavDebug(L"bsmmesh", 3, L"Trying to match outer (%d,%d) with (%d,%d)\n", m_first->From ? m_first->From->id : -1,
             m_first->To ? m_first->To->id : -1, o->From ? o->From->id : -1, o->To ? o->To->id : -1);
    return SameEndPoints(o->From, o->To);
}
