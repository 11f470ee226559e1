#pragma once
// The view contexts of a host's designs: what of a field solution a 3D view
// of a design shows on its parts. A design that offers view contexts
// (IEMDesign::OffersViewContext) makes one object-transformation context per
// view; a context that shows a solution is also an ISolutionContext, which
// gives the solution's own ("intrinsic") variables, such as a phase the
// views animate, and the lines of its legend. A window of a particular
// context opens from an IViewContextSource (IDesignWindows::ShowContextWindow).
// The module owns the contexts it is given and deletes them; the host never
// keeps a pointer to one beyond the call that made it.
#include <memory>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Geometry3D.h"
#include "halvane/Variables.h"

class IDesignInstance;
class IViewContextSource;
namespace io {
class CBlock;
}

class IObjectTransformationContext {
public:
    virtual ~IObjectTransformationContext() = default;
    // The source the context was made by; null for a context the design made for a view.
    virtual const IViewContextSource* GetSource() const { return nullptr; }
    // The context's data among the view's stored data, and read back from them.
    virtual void WriteData(io::CBlock& block) const {}
    virtual void ReadData(const io::CBlock& block) {}
    // The transform with which the view shows the part of that ID (the
    // motion a solution gives it, say), from the model's coordinates to the
    // view's; false: the part is shown where the model has it.
    virtual bool GetObjectTransform(int partID, CTransf3D& transform) const { return false; }
};

class ISolutionContext {
public:
    virtual ~ISolutionContext() = default;
    // The values of the solution's own variables; the listed ones take the given values.
    virtual VariableValues GetIntrinsicVariableValues() const = 0;
    virtual void SetIntrinsicVariableValues(const VariableValues& values) = 0;
    // The legend's lines (none: no legend) and its corner of the view: 0
    // upper left, 1 upper right, 2 lower left, 3 lower right.
    virtual void GetLegend(std::vector<AString>& lines, int& corner) const = 0;
};

// What a window of one view context is opened from (a solution the user
// chose to look at, say).
class IViewContextSource {
public:
    virtual ~IViewContextSource() = default;
    virtual IDesignInstance* GetDesignInstance() = 0;
    // A new context of the source for a view; null when it cannot make one.
    virtual std::unique_ptr<IObjectTransformationContext> CreateObjectTransformationContext() = 0;
};
