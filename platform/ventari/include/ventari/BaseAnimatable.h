#pragma once
// CBaseAnimatable: the animation state of an object that can be animated
// over design variations: the variations it can show (with the one shown),
// the sweeps of the animated variables and the default values of a design
// instance. Drawings derive from it and answer the view's animation queries.
#include <map>
#include <vector>

#include "halvane/Variables.h"

class IDesignInstance;

using VariableInfoMap = std::map<const Variable*, VariableInfo>;

class CBaseAnimatable {
public:
    virtual ~CBaseAnimatable() = default;

    // The variations the object can be shown in and the index of the current one.
    void SetAvailableVariations(std::vector<VariableValues> variations, long current);
    bool GetAvailableVariations(std::vector<VariableValues>& variations, long& current) const;

    // The sweeps of the animated variables: their values at the start and how
    // each is swept. False when nothing is animated.
    void SetAnimationSweeps(const VariableValues& start, VariableInfoMap sweeps);
    bool GetAnimationSweeps(VariableValues& start, VariableInfoMap& sweeps) const;

    // The default values of a design instance: the values given, completed
    // by the defaults kept for variables they do not hold.
    void SetDefaultValues(const VariableValues& defaults) { m_defaults = defaults; }
    bool GetDefaultValues(VariableValues& out, const VariableValues& given, IDesignInstance* instance) const;

private:
    std::vector<VariableValues> m_variations;
    long m_current = -1;
    VariableValues m_sweepStart;
    VariableInfoMap m_sweeps;
    VariableValues m_defaults;
};
