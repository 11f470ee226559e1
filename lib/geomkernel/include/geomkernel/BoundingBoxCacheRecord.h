#pragma once
// Value records of the interrogation cache: a body's bounding box (with
// whether it was asked for as exact and whether it holds a computed box),
// a pair of doubles with a flag, and an integer with a flag.
#include "halvane/Geometry3D.h"

class BoundingBoxCacheRecord {
public:
    BoundingBoxCacheRecord(const CPos3D& low = CPos3D(), const CPos3D& high = CPos3D(), bool exact = false,
                           bool valid = false)
        : m_low(low), m_high(high), m_exact(exact), m_valid(valid)
    {
    }
    // Copies the corners and the exactness out; answers whether the record holds a box.
    bool Get(CPos3D& low, CPos3D& high, bool& exact) const
    {
        low = m_low;
        high = m_high;
        exact = m_exact;
        return m_valid;
    }

private:
    CPos3D m_low;
    CPos3D m_high;
    bool m_exact;
    bool m_valid;
};

class DoublePairCacheRecord {
public:
    DoublePairCacheRecord(double first = 0, double second = 0, bool flag = false)
        : m_first(first), m_second(second), m_flag(flag)
    {
    }
    bool Get(double& first, double& second) const
    {
        first = m_first;
        second = m_second;
        return m_flag;
    }

private:
    double m_first;
    double m_second;
    bool m_flag;
};

class IntCacheRecord {
public:
    IntCacheRecord(int value = 0, bool flag = false) : m_value(value), m_flag(flag) {}
    bool Get(int& value) const
    {
        value = m_value;
        return m_flag;
    }

private:
    int m_value;
    bool m_flag;
};
