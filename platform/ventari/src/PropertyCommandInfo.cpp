/*
 * Merges the base class's part first, then appends the other's properties if it is a
 * PropertyCommandInfo too.
 */
#include "ventari/PropertyCommandInfo.h"

void PropertyCommandInfo::MergeInfo(const TarvexCommandInfo& other)
{
    TarvexCommandInfo::MergeInfo(other);
    if (auto* props = dynamic_cast<const PropertyCommandInfo*>(&other))
        m_properties.insert(m_properties.end(), props->m_properties.begin(), props->m_properties.end());
}
