/*
 * Keeps the variations, sweeps and default values of an animatable object and hands out copies of
 * them. What the setters store comes back through the matching getters, whose return value tells
 * whether there was anything to give.
 */
#include "ventari/BaseAnimatable.h"

void CBaseAnimatable::SetAvailableVariations(std::vector<VariableValues> variations, long current)
{
    m_variations = std::move(variations);
    // The index is checked against the list just stored, so the move must come first. With three
    // variations 2 is kept, while 3 or -5 becomes -1, meaning none is current.
    m_current = current >= 0 && current < static_cast<long>(m_variations.size()) ? current : -1;
}

bool CBaseAnimatable::GetAvailableVariations(std::vector<VariableValues>& variations, long& current) const
{
    variations = m_variations;
    current = m_current;
    return !m_variations.empty();
}

void CBaseAnimatable::SetAnimationSweeps(const VariableValues& start, VariableInfoMap sweeps)
{
    m_sweepStart = start;
    m_sweeps = std::move(sweeps);
}

bool CBaseAnimatable::GetAnimationSweeps(VariableValues& start, VariableInfoMap& sweeps) const
{
    if (m_sweeps.empty())
        return false;
    start = m_sweepStart;
    // Entries the caller's map already holds under the same key stay as they are, because insert
    // does not overwrite; start is replaced outright.
    sweeps.insert(m_sweeps.begin(), m_sweeps.end());
    return true;
}

bool CBaseAnimatable::GetDefaultValues(VariableValues& out, const VariableValues& given, IDesignInstance*) const
{
    out = given;
    // Given values win; a default only fills in a variable that is absent from them.
    for (const auto& entry : m_defaults.GetEntries())
        if (!out.HasVariable(entry.variable))
            out.SetValue(entry.variable, entry.value);
    return true;
}
