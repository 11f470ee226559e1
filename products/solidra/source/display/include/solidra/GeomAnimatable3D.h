#pragma once
// CGeomAnimatable3D: the animatable side of a part drawing. It offers the
// design variables the part's history uses for animation, each with a
// default sweep from half to one and a half times its current value in 15
// steps; sweeps the design defines are added for the other variables.
#include <vector>

#include "geomkernel/BaseTransfAnimatable3D.h"

class IDesignInstance;
class CSolidraManager;
class Variable;

class CGeomAnimatable3D : public CBaseTransfAnimatable3D {
public:
    static constexpr int kDefaultSweepSteps = 15;

    // The design instance animations of the drawing are made for: the
    // design's first; null without a design or an instance.
    IDesignInstance* GetDesignInstance();
    // Adds the default sweeps of the animatable variables to `sweeps`, then
    // the design's own sweeps for the view's variation; an entry already in
    // the map is never replaced. `values` gives the current values; a
    // variable it does not hold sweeps around its own value.
    void GetViewAnimationSweeps(const VariableValues& values, VariableInfoMap& sweeps, IAnimationViewContext* view);
    // The variables the animation may sweep, in the order the history uses them.
    const std::vector<Variable*>& GetAnimatableVariables() const { return m_animatableVariables; }

protected:
    virtual CSolidraManager* GetAnimationManager() const = 0;
    std::vector<Variable*> m_animatableVariables;
};
