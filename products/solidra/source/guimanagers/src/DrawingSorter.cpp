/*
 * Sorts drawings into four member lists: sheets lying in one plane across the Z axis, sheets in
 * one plane across the Y axis, other parts, and drawings that are not parts. GetState picks the
 * list from the body's faces, and GetSortValue gives the surface area that orders the two sheet
 * lists. Sort merges new drawings into the sheet lists kept from earlier calls, while
 * SortWithOrder appends a separately ordered batch and also takes frames that bring their own
 * state and value. The other two lists grow in arrival order.
 */
#include "solidra/DrawingSorter.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "desktop/IDesign.h"
#include "geomkernel/IGeometryManager.h"
#include "geometrycore/GeometryManager.h"
#include "solidra/SolidraDrawing.h"
#include "solidra/SolidraManager.h"

namespace {
// Serves two tests: the deviation of a normalised component from 1, and the distance between the
// levels of two faces in model units.
constexpr double kPlaneTolerance = 1e-9;
} // namespace

int DrawingSorter::GetState(const CSolidraDrawing& drawing) const
{
    IBody* body = m_hub ? m_hub->GetBody(m_instance, drawing.GetPartID()) : nullptr;
    if (!body || body->GetKind() != IBody::kSheet)
        return 2;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    if (faces.empty())
        return 2;
    // All faces in one plane whose normal is the Z axis (state 0) or the Y axis (state 1).
    int state = -1;
    double level = 0;
    for (const FaceHandle& face : faces) {
        CPos3D root;
        CVec3D normal;
        // A zero normal must be turned away here, because the next step divides by its length.
        if (!face->IsPlanar() || !face->GetPlane(root, normal) || normal.Length() == 0)
            return 2;
        const double n = normal.Length();
        // The inner fabs lets a normal point either way: (0, 0, -2) has length 2, gives 2 / 2 - 1
        // = 0 and so state 0.
        const int faceState = std::fabs(std::fabs(normal.z()) / n - 1) < kPlaneTolerance   ? 0
                              : std::fabs(std::fabs(normal.y()) / n - 1) < kPlaneTolerance ? 1
                                                                                           : 2;
        const double faceLevel = faceState == 0 ? root.z() : root.y();
        // The first face passes with state still -1; each later one must match the face before it
        // in direction and level, so parallel sheets at z = 0 and z = 1 give 2.
        if (faceState == 2 || (state >= 0 && (faceState != state || std::fabs(faceLevel - level) > kPlaneTolerance)))
            return 2;
        state = faceState;
        level = faceLevel;
    }
    return state;
}

// The area of the part under the instance's variable values, or -1 when it can't be had, which
// puts the part behind all real areas in a descending list.
double DrawingSorter::GetSortValue(const CSolidraDrawing& drawing) const
{
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    if (!geometry || !m_hub->GetBody(m_instance, drawing.GetPartID()))
        return -1;
    VariableValues values;
    if (m_instance)
        m_instance->GetVariableValues(values);
    IInterrogationManager* interrogation = geometry->GetInterrogationManager(m_instance ? &values : nullptr);
    double volume = -1, area = -1;
    if (!interrogation || !interrogation->BodyProperties(drawing.GetPartID(), volume, area))
        return -1;
    return area;
}

void DrawingSorter::InsertDescending(std::vector<Sorted>& list, IDrawing3D* drawing, double value)
{
    // In front of the first smaller one: equal values keep their arrival order.
    const auto at = std::find_if(list.begin(), list.end(), [value](const Sorted& s) { return s.value < value; });
    // With 9, 5, 2 in the list, a new 5 goes in before the 2; without a smaller value, `at` is the
    // end.
    list.insert(at, Sorted{drawing, value});
}

void DrawingSorter::Sort(const std::vector<IDrawing3D*>& drawings)
{
    std::vector<Sorted> state0, state1;
    // Measured again, since the lists keep only the drawings and new ones need values to be placed
    // against.
    for (IDrawing3D* d : m_state0)
        state0.push_back({d, GetSortValue(*dynamic_cast<CSolidraDrawing*>(d))});
    for (IDrawing3D* d : m_state1)
        state1.push_back({d, GetSortValue(*dynamic_cast<CSolidraDrawing*>(d))});
    for (IDrawing3D* drawing : drawings) {
        auto* part = dynamic_cast<CSolidraDrawing*>(drawing);
        if (!part) {
            m_nonPart.push_back(drawing);
            continue;
        }
        const int state = GetState(*part);
        if (state == 0)
            InsertDescending(state0, drawing, GetSortValue(*part));
        else if (state == 1)
            InsertDescending(state1, drawing, GetSortValue(*part));
        else
            m_other.push_back(drawing);
    }
    // Safe to empty only now: the local lists already hold the earlier drawings along with the new
    // ones.
    m_state0.clear();
    m_state1.clear();
    for (const Sorted& s : state0)
        m_state0.push_back(s.drawing);
    for (const Sorted& s : state1)
        m_state1.push_back(s.drawing);
}

void DrawingSorter::SortWithOrder(const std::vector<IDrawing3D*>& drawings, const std::vector<Frame>& frames)
{
    // A multimap runs by rising value, so 9, 2, 5 comes out as 2, 5, 9, the reverse of Sort; equal
    // values keep arrival order.
    std::multimap<double, IDrawing3D*> state0, state1;
    const auto place = [&](IDrawing3D* drawing, int state, double value) {
        if (state == 0)
            state0.emplace(value, drawing);
        else if (state == 1)
            state1.emplace(value, drawing);
        else
            m_other.push_back(drawing);
    };
    for (IDrawing3D* drawing : drawings) {
        auto* part = dynamic_cast<CSolidraDrawing*>(drawing);
        if (!part)
            m_nonPart.push_back(drawing);
        else
            place(drawing, GetState(*part), GetSortValue(*part));
    }
    // Frames join the same maps as the drawings, so both kinds end up interleaved by value.
    for (const Frame& frame : frames)
        if (frame.drawing)
            place(frame.drawing, frame.state, frame.sortValue);
    for (const auto& [value, drawing] : state0)
        m_state0.push_back(drawing);
    for (const auto& [value, drawing] : state1)
        m_state1.push_back(drawing);
}
