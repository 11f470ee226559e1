/*
 * Collects a vector from two clicks and draws it, with a preview of the copies that a duplicating
 * operation would make. TakePoint receives moves and clicks alike: m_numEntered counts the clicks,
 * while m_stage is the index of the point that now follows the cursor. Each point is kept in
 * working and in global coordinates; the line is drawn from the working ones, the copies are
 * computed from the global ones. DrawRubberBand calls DrawPreview, which draws each copy's
 * outlines through TransformPoint, and the point functions here supply the translation, rotation,
 * mirroring and scaling.
 */
#include "solidra/VectorGUIOperation.h"

#include <cmath>
#include <memory>

#include "drellix/DrawCodes.h"
#include "drellix/vgl_DrawFun.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/PolylineList.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/GUIOperationView.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDrawing.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kVectorStartPrompt = 3;
constexpr int kVectorEndPrompt = 4;
} // namespace

// ---- CVectorGUIOperation ----

CVectorGUIOperation::CVectorGUIOperation(CGUIOperationView* view) : CDialogModeGUIOperation(view)
{
    const Value zero = LengthToValue(0);
    m_xStart = m_yStart = m_zStart = zero;
    m_xEnd = m_yEnd = m_zEnd = zero;
}

void CVectorGUIOperation::ShowStepPrompt()
{
    // After a zero vector is rejected the count is 0 again, so the start prompt returns by itself.
    ShowPrompt(m_numEntered == 0 ? kVectorStartPrompt : kVectorEndPrompt);
}

bool CVectorGUIOperation::DiffersByTolerance(const CPos3D& p, const CPos3D& q) const
{
    return !IsWithinTolerance(p, q);
}

bool CVectorGUIOperation::IsVectorValid() const
{
    return DiffersByTolerance(m_endPoint, m_startPoint);
}

void CVectorGUIOperation::Restart()
{
    m_numEntered = 0;
    m_stage = 0;
}

bool CVectorGUIOperation::GetBoundingBox(CBox3D& box) const
{
    // The box is emptied first, so without a valid vector the caller gets an empty box together
    // with a true result.
    box = CBox3D();
    if (IsVectorValid()) {
        box.Expand(m_points[0]);
        box.Expand(m_points[1]);
    }
    return true;
}

bool CVectorGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    bool drawn = false;
    // DrawExtra depends on the clicks and the line on the stage, so either can be drawn without
    // the other; the result tells whether anything was.
    if (m_numEntered >= 2) {
        DrawExtra(fun);
        drawn = true;
    }
    if (m_stage < 1)
        return drawn;
    DrawVectorLine(fun);
    DrawPreview(fun);
    return true;
}

void CVectorGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    const CPos3D w = GetWorkingPoint(status);
    const CPos3D g = GetGlobalPoint(status);
    // A move that stays within tolerance of the floating end changes nothing and is dropped before
    // the prompt is shown again. Clicks are let through, since they must be counted even when the
    // cursor has not moved.
    if (!click && m_stage > 0 && !DiffersByTolerance(w, m_points[size_t(m_stage)]))
        return;
    // The stage advances on the first event after the start click, not on the click itself. Until
    // then index 1 holds no cursor position, and both the line and GetLastPoint wait for it.
    if (m_numEntered == 1)
        m_stage = 1;
    m_points[size_t(m_stage)] = w;
    m_globalPoints[size_t(m_stage)] = g;
    if (click) {
        SetReferencePoint(status);
        // The count before this click decides the role of the point: 0 makes it the start, 1 the
        // end. Further clicks move the floating point but leave the stored start and end alone.
        const int before = m_numEntered++;
        if (before == 0) {
            status.GetPosition().GetValues1(m_xStart, m_yStart, m_zStart);
            m_startPoint = w;
            m_globalStartPoint = g;
        } else if (before == 1) {
            status.GetPosition().GetValues1(m_xEnd, m_yEnd, m_zEnd);
            m_endPoint = w;
            m_globalEndPoint = g;
            if (!IsVectorValid()) {
                // A zero vector: entered again from its first point.
                m_numEntered = 0;
                m_stage = 0;
            }
        }
    }
    ShowStepPrompt();
    m_lastPoint = w;
}

bool CVectorGUIOperation::GetLastPoint(CPos3D& point) const
{
    if (m_stage == 0)
        return false;
    point = m_lastPoint;
    return true;
}

void CVectorGUIOperation::SetFloatingPoint(const CPos3D& point, int index)
{
    if (index == 0 || index == 1)
        m_points[size_t(index)] = point;
}

void CVectorGUIOperation::SetGlobalFloatingPoint(const CPos3D& point, int index)
{
    if (index == 0 || index == 1)
        m_globalPoints[size_t(index)] = point;
}

void CVectorGUIOperation::SetEnteredPoints(const CPos3D& start, const CPos3D& end)
{
    // The points are given in working coordinates; without a hub the global ones are taken to be
    // the same. The click count is not touched here, so callers follow with SetNumEntered(2).
    CSolidraManager* hub = GetManager();
    m_startPoint = m_points[0] = start;
    m_endPoint = m_points[1] = end;
    m_globalStartPoint = m_globalPoints[0] = hub ? hub->WorkingCSToGlobal(start) : start;
    m_globalEndPoint = m_globalPoints[1] = hub ? hub->WorkingCSToGlobal(end) : end;
}

void CVectorGUIOperation::CopyStateTo(CVectorGUIOperation& other) const
{
    CopyBaseStateTo(other);
    // Copies the floating points up to the current stage: at stage 0 that is index 0 alone, at
    // stage 1 both.
    for (int i = 0; i <= m_stage && i < 2; ++i) {
        other.m_points[size_t(i)] = m_points[size_t(i)];
        other.m_globalPoints[size_t(i)] = m_globalPoints[size_t(i)];
    }
    other.m_xStart = m_xStart;
    other.m_yStart = m_yStart;
    other.m_zStart = m_zStart;
    other.m_xEnd = m_xEnd;
    other.m_yEnd = m_yEnd;
    other.m_zEnd = m_zEnd;
    other.m_startPoint = m_startPoint;
    other.m_endPoint = m_endPoint;
    other.m_globalStartPoint = m_globalStartPoint;
    other.m_globalEndPoint = m_globalEndPoint;
    other.m_lastPoint = m_lastPoint;
    other.m_numEntered = m_numEntered;
    other.m_stage = m_stage;
}

void CVectorGUIOperation::DrawVectorLine(vgl_DrawFun& fun) const
{
    if (m_stage > 0)
        DrawSegment(fun, m_points[0], m_points[1], true);
}

// ---- CDuplicateGUIOperation ----

bool CDuplicateGUIOperation::GetBoundingBox(CBox3D& box) const
{
    box = CBox3D();
    return false;
}

CVec3D CDuplicateGUIOperation::GetGlobalVector() const
{
    // The floating points: the end follows the cursor until it is clicked.
    return GetGlobalFloatingEnd() - GetGlobalFloatingStart();
}

void CDuplicateGUIOperation::DrawPreview(vgl_DrawFun& fun)
{
    if (!ShowsCopies())
        return;
    // Between the two clicks, a cursor still on the start gives no direction, and the copies would
    // lie on top of the original.
    if (GetNumEntered() == 1 && !DiffersByTolerance(GetFloatingStartPoint(), GetFloatingEndPoint()))
        return;
    // Index 0 stands for the original, so the count includes it: with a count of 3, copies 1 and 2
    // are drawn.
    for (int k = 1; k < GetNumCopies(); ++k)
        DrawCopy(fun, k);
    fun.Flush();
}

void CDuplicateGUIOperation::DrawCopy(vgl_DrawFun& fun, int copyIndex) const
{
    CSolidraManager* hub = GetManager();
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    if (!data)
        return;
    CEntityIDList selection;
    data->GetSelection(selection);
    const int region = hub->GetRegionPartID();
    for (const CEntityID* entity : selection) {
        const auto* body = dynamic_cast<const CBodyEntityID*>(entity);
        if (!body)
            continue;
        const int partID = body->GetID();
        IHistoryPart* part = hub->GetPart(partID, false);
        CSolidraDrawing* drawing = data->FindDrawing(partID);
        // The region part is left out of the preview, as are parts without a current body or a
        // drawing to take outlines from.
        if (partID == region || !part || !part->GetCurrentBody() || !drawing)
            continue;
        // The view's design instance is the main one; a drawing not yet
        // painted caches its mesh as the next paint would.
        if (!drawing->IsMeshCached(nullptr))
            drawing->CacheMesh(nullptr);
        CPolylinelist outlines;
        drawing->GetPolylines(nullptr, outlines, false);
        for (const CPolyline* line : outlines) {
            if (line->empty())
                continue;
            std::unique_ptr<drellix::Point3[]> points(new drellix::Point3[line->size()]);
            for (size_t i = 0; i < line->size(); ++i) {
                const CPos3D q = TransformPoint((*line)[i], copyIndex);
                for (int k = 0; k < 3; ++k)
                    points[i][k] = float(q[k]);
            }
            fun.PolyLine(VGL_LINESTRIP, int(line->size()), points.get());
        }
    }
}

CPos3D CDuplicateGUIOperation::TranslatePoint(const CPos3D& p, int copyIndex) const
{
    const CVec3D v = GetGlobalVector();
    // Below the modeling tolerance the vector counts as zero and the point stays put. Otherwise
    // copy k moves by k times the vector: with (10, 0, 0), copy 2 lands 20 along x.
    if (v.Length() < GetModelingTolerance())
        return p;
    return p + v * double(copyIndex);
}

CPos3D CDuplicateGUIOperation::RotatePoint(const CPos3D& p, double angle, int axis, int copyIndex) const
{
    CSolidraManager* hub = GetManager();
    // The angle is in radians and grows with the copy index. The turn is about an axis of the
    // working system, 0 for x, 1 for y and anything else for z, hence the conversion there and
    // back. For a quarter turn about z, copy 1 takes working point (1, 0, 0) to (0, 1, 0).
    const double phi = copyIndex * angle, c = std::cos(phi), s = std::sin(phi);
    const CPos3D w = hub ? hub->GlobalToWorkingCS(p) : p;
    CPos3D r;
    switch (axis) {
    case 0: r = CPos3D(w.x(), c * w.y() - s * w.z(), s * w.y() + c * w.z()); break;
    case 1: r = CPos3D(c * w.x() + s * w.z(), w.y(), -s * w.x() + c * w.z()); break;
    default: r = CPos3D(c * w.x() - s * w.y(), s * w.x() + c * w.y(), w.z()); break;
    }
    return hub ? hub->WorkingCSToGlobal(r) : r;
}

CPos3D CDuplicateGUIOperation::MirrorPoint(const CPos3D& p) const
{
    const CVec3D v = GetGlobalVector();
    if (v.Length() < GetModelingTolerance())
        return p;
    // The vector is the plane's normal, and the division relies on the length test above. With the
    // start at the origin and the vector (5, 0, 0), the point (3, 2, 0) has d = 3 and goes to (-3,
    // 2, 0).
    const CVec3D n = v * (1 / v.Length());
    // The mirror plane goes through the start; the image lies as far beyond
    // it as the point lies before it.
    const double d = (p - GetGlobalFloatingStart()).Dot(n);
    return p - n * (2 * d);
}

CPos3D CDuplicateGUIOperation::ScalePoint(const CPos3D& p, double sx, double sy, double sz) const
{
    CSolidraManager* hub = GetManager();
    const CPos3D w = hub ? hub->GlobalToWorkingCS(p) : p;
    // Scales about the origin of the working system, so a point there stays fixed and a factor of
    // 1 keeps its coordinate.
    const CPos3D r(w.x() * sx, w.y() * sy, w.z() * sz);
    return hub ? hub->WorkingCSToGlobal(r) : r;
}

CUnitVector3D CDuplicateGUIOperation::GetUnitVector(const CPos3D& p, const CPos3D& q)
{
    return CUnitVector3D(q - p);
}

// ---- CPolylineValuePos ----

Value CPolylineValuePos::PopExtraValue()
{
    // Values come back last in, first out; an empty list gives a default Value instead of touching
    // back().
    if (m_extraValues.empty())
        return Value();
    Value last = m_extraValues.back();
    m_extraValues.pop_back();
    return last;
}
