/*
 * Supplies the design instance for an animation and proposes a default sweep for each animatable
 * variable.
 */
#include "solidra/GeomAnimatable3D.h"

#include "desktop/IDesign.h"
#include "halvane/Variables.h"
#include "solidra/SolidraManager.h"

IDesignInstance* CGeomAnimatable3D::GetDesignInstance()
{
    CSolidraManager* hub = GetAnimationManager();
    IDesign* design = hub ? hub->GetDesign() : nullptr;
    // Null means no hub, no design or a design without instances; otherwise the first instance
    // stands for the design.
    if (!design)
        return nullptr;
    const std::vector<IDesignInstance*> instances = design->GetDesignInstances();
    return instances.empty() ? nullptr : instances.front();
}

void CGeomAnimatable3D::GetViewAnimationSweeps(const VariableValues& values, VariableInfoMap& sweeps,
                                               IAnimationViewContext* view)
{
    for (Variable* variable : m_animatableVariables) {
        // A value given by the caller goes before the variable's own.
        const Value* given = values.GetValue(variable);
        const Value& current = given ? *given : variable->GetValue();
        const double value = current.GetValue();
        const int units = current.GetUnits();
        // The sweep runs from half to one and a half times the value in the same units: 10 gives 5
        // to 15, -4 gives -2 to -6, and 0 gives a sweep that stays at 0.
        sweeps.emplace(variable, VariableInfo(false, true, Value(0.5 * value, units), Value(1.5 * value, units),
                                              kDefaultSweepSteps));
    }
    GetDesignVariableValues(values, sweeps, view);
}
