#pragma once
// CBaseTransfAnimatable3D: the animatable counterpart of CBaseTransfDrawing3D.
// It answers the view's animation queries from the animation state of
// CBaseAnimatable and fetches the variable values of a view's variation from
// the design.
//
// The view and the design are reached through two small interfaces: the view
// context gives the module's design (null when the view's design is not one)
// and its design-instance object; the design fills the variable information
// of a design-instance object for a set of variable values.
#include <vector>

#include "ventari/BaseAnimatable.h"

class IAnimationDesign {
public:
    virtual ~IAnimationDesign() = default;
    // Fills `info` for the design-instance object and the values; false on failure.
    virtual bool GetVariableInfo(const void* designInstanceObject, const VariableValues& values,
                                 VariableInfoMap& info) = 0;
};

class IAnimationViewContext {
public:
    virtual ~IAnimationViewContext() = default;
    // The view's design when it is the module's design, else null.
    virtual IAnimationDesign* GetAnimationDesign() const = 0;
    // The view's design-instance object; null when it has none.
    virtual const void* GetDesignInstanceObject() const = 0;
};

class IAnimatable3D {
public:
    virtual ~IAnimatable3D() = default;
    virtual bool GetAvailableVariations(std::vector<VariableValues>& variations, long& current) = 0;
    virtual IAnimationDesign* GetDesignVariableValues(const VariableValues& values, VariableInfoMap& info,
                                                      IAnimationViewContext* view) = 0;
    virtual bool GetAnimationSweeps(VariableValues& start, VariableInfoMap& sweeps) = 0;
    virtual bool GetDefaultValues(VariableValues& out, const VariableValues& given, IDesignInstance* instance) = 0;
};

class CBaseTransfAnimatable3D : public CBaseAnimatable, public IAnimatable3D {
public:
    bool GetAvailableVariations(std::vector<VariableValues>& variations, long& current) override
    {
        return CBaseAnimatable::GetAvailableVariations(variations, current);
    }
    // Adds the design's variable information for the view's design-instance
    // object to `info` when the design reports success; returns the design,
    // or null when the view's design is not the module's.
    IAnimationDesign* GetDesignVariableValues(const VariableValues& values, VariableInfoMap& info,
                                              IAnimationViewContext* view) override;
    bool GetAnimationSweeps(VariableValues& start, VariableInfoMap& sweeps) override
    {
        return CBaseAnimatable::GetAnimationSweeps(start, sweeps);
    }
    bool GetDefaultValues(VariableValues& out, const VariableValues& given, IDesignInstance* instance) override
    {
        return CBaseAnimatable::GetDefaultValues(out, given, instance);
    }
};
