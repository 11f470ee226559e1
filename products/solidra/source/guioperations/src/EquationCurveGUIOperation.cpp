/*
 * Runs the drawing of a curve given by equations, where the input comes from a dialog and not from
 * clicked points. The operation owns one curve record: InitFromData fills it, the rubber band is
 * evaluated from it, and Commit hands that same record to the command. CanInitFromData compares
 * incoming data with it, so that unchanged input causes no redraw.
 */
#include "solidra/EquationCurveGUIOperation.h"

#include <cmath>

#include "drellix/DrawCodes.h"
#include "drellix/vgl_DrawFun.h"
#include "geomkernel/EquationBasedParameters.h"
#include "geometrycore/GeometryManager.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/GUIOperationView.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/RecordClone.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kEquationCurveDialogMode = 36;

const CEquationBasedCurveParameters* CurveRecordOf(const CGeometryData& data)
{
    return dynamic_cast<const CEquationBasedCurveParameters*>(data.GetParameters());
}

} // namespace

CEquationCurveGUIOperation::CEquationCurveGUIOperation(CGUIOperationView* view)
    : CEquationPrimitiveGUIOperation(view), m_record(std::make_unique<CEquationCurveData>(GetManager()))
{
}

std::unique_ptr<CGUIOperation> CEquationCurveGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CEquationCurveGUIOperation>(view);
    // If the record can't be cloned, the new operation keeps the fresh one made by its
    // constructor, so m_record is not null either way.
    if (std::unique_ptr<CEquationCurveData> record = CloneRecordAs<CEquationCurveData>(*m_record))
        clone->m_record = std::move(record);
    clone->SetDialogPending(IsDialogPending());
    CopyBaseStateTo(*clone);
    return clone;
}

void CEquationCurveGUIOperation::OnStart()
{
    ISolidraGUIServices* gui = GetGUIManager();
    // Copies of the operation may run in several views; the check lets just the active view open
    // the dialog.
    if (gui && gui->GetActiveViewManager() == GetView())
        ShowDialogOfMode(kEquationCurveDialogMode);
}

void CEquationCurveGUIOperation::ShowPendingDialog()
{
    // Cleared before the dialog opens, so that a further call through the view meanwhile finds
    // nothing pending.
    SetDialogPending(false);
    ShowDialogOfMode(kEquationCurveDialogMode);
}

bool CEquationCurveGUIOperation::InitFromData(const CGeometryData& data, bool interactive)
{
    const CEquationBasedCurveParameters* given = CurveRecordOf(data);
    if (!given)
        return false;
    // The record is overwritten before it is validated, so a false result still leaves the new
    // values in place for the preview.
    m_record->Record().CopyFrom(*given);
    return m_record->ValidateParameters(interactive);
}

// Answers whether the data would change anything, not whether it is usable. Data of another type
// also gives true, and InitFromData then turns it down.
bool CEquationCurveGUIOperation::CanInitFromData(const CGeometryData& data) const
{
    const CEquationBasedCurveParameters* given = CurveRecordOf(data);
    if (!given)
        return true;
    const CEquationBasedCurveParameters& own = m_record->Record();
    // Letter case is ignored, so replacing "Cos" with "cos" in a function does not count as a
    // change.
    const auto differ = [](const AString& a, const AString& b) { return a.CompareNoCase(b) != 0; };
    return differ(given->GetXtFunction(), own.GetXtFunction()) ||
           differ(given->GetYtFunction(), own.GetYtFunction()) ||
           differ(given->GetZtFunction(), own.GetZtFunction()) || !(given->GetTStart() == own.GetTStart()) ||
           !(given->GetTEnd() == own.GetTEnd()) || !(given->GetNumOfPointsOnCurve() == own.GetNumOfPointsOnCurve());
}

std::vector<CPos3D> CEquationCurveGUIOperation::GetCurvePoints() const
{
    std::vector<CPos3D> points;
    const CEquationBasedCurveParameters& own = m_record->Record();
    // The limit is the smallest normal double, so in practice this catches equal ends: 0 to 0
    // gives no points, while 0 to 1e-9 is still a range.
    if (std::abs(own.GetTStart().GetValue() - own.GetTEnd().GetValue()) < 2.2250738585072014e-308)
        return points;
    CSolidraManager* hub = GetManager();
    if (!hub)
        return points;
    VariableValues values;
    const bool haveValues = hub->GetUIManager() && hub->GetUIManager()->GetVariableValues(values);
    // Variable values are optional; without them a null pointer is passed and the functions are
    // evaluated without the extra values.
    own.EvaluateRange(points, hub->GetGeometryManager(), haveValues ? &values : nullptr);
    return points;
}

bool CEquationCurveGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    const CEquationBasedCurveParameters& own = m_record->Record();
    if (std::abs(own.GetTStart().GetValue() - own.GetTEnd().GetValue()) < 2.2250738585072014e-308)
        return false;
    const std::vector<CPos3D> points = GetCurvePoints();
    // A line strip needs two points. The coordinates are narrowed to float because PolyLine takes
    // an array of Point3.
    if (points.size() >= 2) {
        std::unique_ptr<drellix::Point3[]> strip(new drellix::Point3[points.size()]);
        for (size_t i = 0; i < points.size(); ++i)
            for (int k = 0; k < 3; ++k)
                strip[i][k] = static_cast<float>(points[i][k]);
        fun.PolyLine(VGL_LINESTRIP, int(points.size()), strip.get());
        fun.Flush();
    }
    return true;
}

bool CEquationCurveGUIOperation::Commit()
{
    CEquationCurveData& record = *m_record;
    // Passes the operation's own record, not a copy, so CommitPartCommand sets the part flags and
    // validates directly in m_record.
    return CommitPartCommand(record, [&record](CSolidraManager* h) { return new CEquationCurveCmdEd(record, h); });
}
