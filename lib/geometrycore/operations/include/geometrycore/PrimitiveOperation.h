#pragma once
// CPrimitiveOperation: the first element of a part's history, which makes one
// body from its parameters alone and places it in its reference coordinate
// system. Primitives are graph nodes of kind 9 and never suppressed.
// CPrimitiveOperationIdentity: the identity of a primitive, which also keeps
// an ID for the body itself.
//
// The helpers below carry what every kind's body maker shares: the
// evaluating instance's variable values made current, lengths in model
// units, the kernel and the record's kernel version, the frame of a chosen
// axis, and the undoable change of the defining values.
#include <memory>

#include "geomkernel/UndoManager.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/OperationIdentity.h"
#include "halvane/Diagnostics.h"
#include "halvane/Geometry3D.h"
#include "halvane/Variables.h"

class INativeKernel;
class INativeKernelFactory;
class Value;

class CPrimitiveOperation : public CGeometryOperation {
public:
    CPrimitiveOperation(long id, int operationType, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);

    // The primitive's body, placed with the reference coordinate system's
    // transform of the context's instance.
    IBody* MakeBody(COperationEvaluationContext& context) override;
    // The kind's body in the frame of its reference coordinate system.
    virtual IBody* MakePrimitiveBody(COperationEvaluationContext& context) = 0;

protected:
    // The record as the kind's class; the assertion text names the kind.
    template <class P>
    P* ParametersAs(const char* assertText) const
    {
        auto* params = dynamic_cast<P*>(m_oprnParams.get());
        TAV_ASSERT_TEXT(params, assertText);
        return params;
    }
    // The undoable change of the defining values: `fill` sets them into a
    // record. A temporary record (Units::kNoUnits) must validate first; then
    // the operation's record is kept for undo, takes the values and the
    // operation is edited (re-evaluated). False, with nothing changed, when
    // the values do not validate.
    template <class P, class Fill>
    bool SetValuesWithUndo(Fill fill, const char* assertText);
};

// The common steps of a primitive's body maker, for one call: the
// evaluating instance's variable values current (an empty set when the
// context does not ask for them), the instance's kernel, the kernel factory
// and the record's kernel version.
class CPrimitiveBodyScope {
public:
    CPrimitiveBodyScope(const CGeometryOperation& operation, COperationEvaluationContext& context);
    CPrimitiveBodyScope(const CPrimitiveBodyScope&) = delete;
    CPrimitiveBodyScope& operator=(const CPrimitiveBodyScope&) = delete;

    bool IsValid() const { return m_manager && m_kernel; }
    // The Value's SI number in model units.
    double Length(const Value& value) const;
    CPos3D Point(const Value& x, const Value& y, const Value& z) const;
    IGeometryCoreManager* Manager() const { return m_manager; }
    INativeKernel* Kernel() const { return m_kernel; }
    INativeKernelFactory* Factory() const;
    int Version() const { return m_version; }
    // Places the body with the transform (none for the identity); the body on success, else null.
    IBody* Place(IBody* body, const CTransf3D& frame) const;

private:
    VariableValuesContext m_values;
    IGeometryCoreManager* m_manager;
    INativeKernel* m_kernel;
    int m_version;
};

// The frame of a chosen axis (0 X, 1 Y, 2 Z and any other value): local x
// and y in the plane across the axis, local z along it.
CTransf3D AxisFrame(const CPos3D& origin, int whichAxis);
// The unit vector of the axis (0 X, 1 Y, anything else Z).
CVec3D AxisDirection(int whichAxis);
// Detaches and releases a body the caller owns (null is ignored).
void DropBody(IBody* body);
// The same for a body whose geometry a failed kernel call may already have
// taken: only a living body is detached.
void DropLeftoverBody(IBody* body);

class CPrimitiveOperationIdentity : public COperationIdentity {
public:
    using COperationIdentity::COperationIdentity;
    CPrimitiveOperationIdentity* Clone() const override { return new CPrimitiveOperationIdentity(*this); }
    bool IsPrimitiveIdentity() const override { return true; }
};

#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"

template <class P, class Fill>
bool CPrimitiveOperation::SetValuesWithUndo(Fill fill, const char* assertText)
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    P check(mgr, Units::kNoUnits);
    fill(check);
    if (!check.Validate())
        return false;
    IUndoManager* undo = mgr ? mgr->GetUndoManager() : nullptr;
    TAV_ASSERT_TEXT(undo, "m_undoMgr");
    P* params = ParametersAs<P>(assertText);
    if (!params)
        return false;
    if (undo)
        undo->AddObjectToUndo(params);
    fill(*params);
    m_oprnsMgr->OperationEdit(this, true);
    return true;
}
