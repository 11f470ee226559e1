// Validation of a variation's model before simulation (size, reserved
// names, drawing plane of planar modellers, overlaps, the kernel's body
// check, coordinate systems and IDs), its cached result, and the repair of a
// model marked corrupted.
#include <algorithm>
#include <cmath>

#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/GeometryMessages.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"

namespace {
// Options A cover options B when A checks at least as strictly and does not
// ignore unclassified objects that B would check.
bool Covers(const ValidationOptions& a, const ValidationOptions& b)
{
    // A cached result at level 2 that ignored unclassified objects covers a level 1 request that
    // ignores them too, but not one that wants them checked. A result that ignored nothing covers
    // either, given a sufficient level.
    return a.entityCheckLevel >= b.entityCheckLevel &&
           (!a.ignoreUnclassifiedObjects || a.ignoreUnclassifiedObjects == b.ignoreUnclassifiedObjects);
}

// Whether a planar face lies in the plane through the origin with the normal.
bool LiesInPlane(const IFace& face, const CVec3D& planeNormal, double tolerance)
{
    if (!face.IsPlanar())
        return false;
    CPos3D root;
    CVec3D normal;
    if (!face.GetPlane(root, normal))
        return false;
    const double length = std::sqrt(normal.Dot(normal));
    // A zero normal has no direction, and the division by its length below would fail.
    if (length == 0)
        return false;
    const CVec3D cross = normal.Cross(planeNormal);
    // The cross product's length divided by the normal's is the sine of the angle between them,
    // provided planeNormal has length 1. The sign does not matter: a face normal (0, 0, -2)
    // against (0, 0, 1) gives 0 and counts as parallel. The one tolerance limits both this sine
    // and the distance.
    const bool parallel = std::sqrt(cross.Dot(cross)) / length <= tolerance;
    // The plane passes through the origin, so the root's component along the unit normal is its
    // distance: root (5, 3, 0.1) with normal (0, 0, 1) gives 0.1.
    const double distance = std::fabs((root - CPos3D()).Dot(planeNormal));
    return parallel && distance <= tolerance;
}

// Wraps a monitor that may be null: messages and progress are then dropped, and an abort is never
// reported. The monitor is borrowed, not owned.
class CValidationProgress {
public:
    explicit CValidationProgress(IProgressMonitor* monitor) : m_monitor(monitor) {}
    void Major(const AString& text)
    {
        if (m_monitor)
            m_monitor->SetMajorMessage(text);
    }
    void Minor(const AString& text)
    {
        if (m_monitor)
            m_monitor->SetMinorMessage(text);
    }
    void Set(double percent)
    {
        if (m_monitor)
            m_monitor->SetProgress(static_cast<int>(percent));
    }
    bool AbortRequested() { return m_monitor && m_monitor->IsAbortRequested(); }

private:
    IProgressMonitor* m_monitor;
};
} // namespace

bool CGeometryManager::ValidateModel(const VariableValues* variation, bool stopAtFirstError, bool comprehensive)
{
    ValidationOptions requested;
    GetValidationOptions(requested);
    // Level 3 goes into the options the cache is compared with and stored under, so an earlier
    // result at level 2 cannot answer a comprehensive request. ValidateInstance reads the options
    // itself and learns of the deeper check through its parameter.
    if (comprehensive)
        requested.entityCheckLevel = 3;
    CGeometryManagerInstance* instance = GetInstanceImpl(variation);
    CGeomInterrogationManager* im = instance ? instance->GetInterrogationManager() : nullptr;
    ValidationOptions cached;
    // A covering cached status answers at once, so the checks do not run and their messages are
    // not posted again.
    if (im && im->GetValidationStatus(cached) && Covers(cached, requested))
        return true;
    const bool result = ValidateInstance(variation, stopAtFirstError, comprehensive);
    if (im)
        im->SetValidationStatus(requested, result);
    return result;
}

// An empty model, a failed size or variable check, a reserved name and an abort end the validation
// at once. Later findings clear the result and let the loops go on, so that one run reports as
// many problems as it can, unless stopAtFirstError is set.
bool CGeometryManager::ValidateInstance(const VariableValues* variation, bool stopAtFirstError, bool comprehensive)
{
    TavProfileScope profile(L"CGeometryManager::ValidateInstance");
    CGeometryManagerInstance* instance = GetInstanceImpl(variation);
    CGeomInterrogationManager* im = instance ? instance->GetInterrogationManager() : nullptr;
    std::vector<IPart*> parts;
    m_operationsManager->GetParts(parts, false);
    // Besides reporting the empty model, this return keeps the division for the progress step away
    // from zero.
    if (parts.empty()) {
        PostGeometryMessage(1, kMsgModelHasNoParts, 120007, {});
        return false;
    }
    CValidationProgress progress(m_progressMonitor);
    progress.Major(L"Part validation");
    if (!CheckModelSize(variation) || !m_operationsManager->CheckIntrinsicVariableUse(nullptr))
        return false;
    // Progress is summed as a fraction and cut to a whole percent only when shown: 8 parts give
    // steps of 12.5, so the first finished part shows 12 and the second 25.
    const double step = 100.0 / static_cast<double>(parts.size());
    double position = 0;
    progress.Major(L"Part validation");
    progress.Set(0);

    // The name "background" belongs to the background box.
    for (IPart* part : parts) {
        // The comparison ignores case, so "Background" is refused as well.
        if (part->GetName().CompareNoCase(L"background") != 0)
            continue;
        // The plain name stands in when there is no message manager; otherwise the formatted
        // reserved-name text becomes an argument of the invalid-name message.
        AString text = part->GetName();
        if (IMessageManager* mm = GetDesktopMessageManager()) {
            TarvexMessage reserved(1, kGeometryMessageCatalog, kMsgReservedName, -1, 6);
            reserved.AddArg(part->GetName());
            text = mm->FormatMessageText(reserved);
        }
        PostGeometryMessage(1, kMsgInvalidName, -1, {L"part", text}, {part->GetID()});
        return false;
    }

    bool result = true;
    // Planar modellers: every model body is a sheet in the drawing plane.
    if (m_modelerType == 0 || m_modelerType == 1) {
        // Type 0 draws in XY, with its normal along Z; type 1 draws in XZ, with its normal along
        // Y. LiesInPlane relies on both being unit vectors.
        const CVec3D normal = m_modelerType == 0 ? CVec3D(0, 0, 1) : CVec3D(0, 1, 0);
        const AString plane = m_modelerType == 0 ? L"XY" : L"XZ";
        const double tolerance = instance ? instance->GetModelingTolerance() : 0;
        for (IPart* iPart : parts) {
            auto* part = static_cast<CPart*>(iPart);
            // Parts without a body are passed over here; the main loop below decides whether a
            // missing body is an error.
            IBody* body = part->IsModel() && instance ? instance->GetPartBody(part->GetID()) : nullptr;
            if (!body)
                continue;
            bool inPlane = true;
            if (body->GetKind() == IBody::kSolid) {
                PostGeometryMessage(1, kMsgSolidIn2DModel, 120091, {part->GetName()}, {part->GetID()});
                inPlane = false;
            } else if (body->GetKind() == IBody::kSheet) {
                std::vector<FaceHandle> faces;
                body->GetFaceHandles(faces);
                for (const FaceHandle& face : faces)
                    if (!LiesInPlane(*face, normal, tolerance)) {
                        PostGeometryMessage(1, kMsgFaceOffDrawingPlane, 120091, {part->GetName(), plane}, {part->GetID()});
                        inPlane = false;
                        // One stray face is enough, so a part gets at most one such message
                        // however many of its faces are off the plane.
                        break;
                    }
            }
            if (!inPlane) {
                result = false;
                if (stopAtFirstError)
                    return false;
            }
        }
    }

    // Remembers a failed body check so that the summary message is posted once after the loop, not
    // once per part. A stop at the first error posts it on the way out.
    bool bodyCheckError = false;
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        auto* part = static_cast<CPart*>(*it);
        const AString name = part->GetName();
        progress.Minor(L"Checking Part: " + name);
        // Abort is polled once per part, before its checks, and answers false even if nothing has
        // failed so far.
        if (progress.AbortRequested()) {
            PostGeometryMessage(1, kMsgAborted, -1, {L"Validate Instance"});
            return false;
        }
        if (!part->IsModel())
            continue;
        ValidationOptions options;
        GetValidationOptions(options);
        IBody* body = instance ? instance->GetPartBody(part->GetID()) : nullptr;
        // With the option set, a missing or unclassified body is skipped silently. Without it, a
        // missing body is an error and an unclassified one goes through the checks below.
        if (options.ignoreUnclassifiedObjects && (!body || body->GetKind() == IBody::kUnclassified))
            continue;
        if (!body) {
            PostGeometryMessage(1, kMsgPartHasNoBody, -1, {name}, {part->GetID()});
            result = false;
            if (stopAtFirstError)
                return false;
            // The checks below dereference the body, so the part must be left here even when
            // validation goes on.
            continue;
        }
        // Starting after the current part tests a pair once and never a part against itself: for
        // A, B and C the pairs are A-B, A-C and B-C.
        for (auto other = std::next(it); other != parts.end(); ++other) {
            auto* otherPart = static_cast<CPart*>(*other);
            if (!otherPart->IsModel())
                continue;
            progress.Minor(L"Checking Part: " + name + L" - intersection check with " + otherPart->GetName());
            if (!IsIntersectionValid(part, otherPart, im)) {
                result = false;
                if (stopAtFirstError)
                    return false;
            }
        }
        progress.Minor(L"Checking Part: " + name + L" - data structure, topology and geometry");
        // The preset value stands when there is no interrogation manager to run the check, which
        // counts as a failure. At level 0 a failure is a warning; at level 1 it is one only if the
        // check got past 10, so reached 20 warns and reached 10 is an error; higher levels always
        // give an error.
        int reached = 20;
        if (!im || !im->CheckBody(part->GetID(), comprehensive ? 70 : 20, &reached)) {
            const bool warning =
                options.entityCheckLevel == 0 || (options.entityCheckLevel == 1 && reached > 10);
            PostGeometryMessage(warning ? 0 : 1, kMsgBodyCheckFailed, 120024, {name}, {part->GetID()});
            if (!warning) {
                result = false;
                bodyCheckError = true;
                if (stopAtFirstError) {
                    PostGeometryMessage(2, kMsgBodyChecksFailed, -1, {});
                    return false;
                }
            }
        }
        if (const int kind = body->GetErrorKind(); kind != 0) {
            const bool error = options.entityCheckLevel == 2;
            // The kind is an offset into a run of message IDs: kind 3 posts the base plus 3. The
            // message IDs must keep the order of the kinds.
            PostGeometryMessage(error ? 1 : 0, kMsgBodyErrorKindBase + kind, 120064, {name}, {part->GetID()});
            if (error) {
                result = false;
                if (stopAtFirstError)
                    return false;
            }
        }
        if (part->GetPartCoordinateSystemID() == id::invalidID) {
            PostGeometryMessage(1, kMsgPartHasNoCoordinateSystem, -1, {name}, {part->GetID()});
            result = false;
            if (stopAtFirstError)
                return false;
        }
        position += step;
        progress.Set(position);
    }
    if (bodyCheckError)
        PostGeometryMessage(2, kMsgBodyChecksFailed, -1, {});
    // Runs even when parts have failed, provided no earlier return was taken.
    if (!m_operationsManager->ValidateObjectIDs())
        result = false;
    return result;
}

// Only a missing instance or a model reaching into negative X makes this fail. A size outside the
// kernel's limits posts a message and still answers true.
bool CGeometryManager::CheckModelSize(const VariableValues* variation)
{
    CGeometryManagerInstance* instance = GetInstanceImpl(variation);
    TAV_ASSERT_TEXT(instance, "0");
    if (!instance)
        return false;
    CBox3D box;
    instance->GetModelBoundingBox(box, false);
    // Without a legal box there are no extents to measure.
    if (!box.IsLegal())
        return true;
    const double t = instance->GetModelingTolerance();
    const CPos3D low = box.Min();
    const CPos3D high = box.Max();
    // An overshoot within the tolerance is accepted: with t = 0.001, a low X of -0.0005 passes and
    // -0.5 does not.
    if (m_modelerType == 1 && ((low.x() < 0 && std::fabs(low.x()) > t) || (high.x() < 0 && std::fabs(high.x()) > t))) {
        PostGeometryMessage(1, kMsgModelInNegativeX, 120091, {});
        return false;
    }
    double extents[3] = {std::fabs(high.x() - low.x()), std::fabs(high.y() - low.y()), std::fabs(high.z() - low.z())};
    std::sort(extents, extents + 3);
    const double largest = extents[2];
    double smallest = extents[0];
    // Takes the smallest extent that is at least twice the tolerance, so the missing thickness of
    // a flat model is not reported as too small: extents 0, 3 and 5 with t = 0.001 give 3. If none
    // is that large, the smallest of all stays.
    for (double e : extents)
        if (e >= 2 * t) {
            smallest = e;
            break;
        }
    INativeKernel* kernel = GetMainKernel();
    if (!kernel)
        return true;
    const double minimum = kernel->GetModelingTolerance();
    const double maximum = kernel->GetMaximumModelExtent();
    if (std::fabs(smallest) < minimum || largest > maximum) {
        IMessageManager* mm = GetDesktopMessageManager();
        if (mm) {
            TarvexMessage message(0, kGeometryMessageCatalog, kMsgModelSizeOutOfRange, -1, 6);
            for (double value : {smallest, largest, minimum, maximum})
                message.AddArg(value);
            mm->AddMessage(message);
        }
    }
    return true;
}

bool CGeometryManager::IsIntersectionValid(const IPart* part1, const IPart* part2, CGeomInterrogationManager* im)
{
    TavProfileScope profile(L"CGeometryManager::IsIntersectionValid");
    // With nothing to ask or compare, the pair counts as valid.
    if (!part1 || !part2 || !im)
        return true;
    const int id1 = part1->GetID();
    const int id2 = part2->GetID();
    const int answer = m_modelerType == 2 ? im->DoBodiesIntersect(id1, id2) : im->DoSheetsOverlap(id1, id2);
    // Only the answer 1 means an overlap; any other value lets the pair pass.
    if (answer != 1)
        return true;
    const std::vector<int> both{id1, id2};
    if (m_modelerType != 2) {
        PostGeometryMessage(1, kMsgPartsOverlap, 120008, {part1->GetName(), part2->GetName()}, both);
        return false;
    }
    IGeometryUIManager* owner = GetUIManager();
    TAV_ASSERT_TEXT(owner, "geomMgrOwner");
    int ownerID = id::invalidID;
    // Outside planar modellers an overlap is allowed if the UI manager names the part that owns
    // the shared region. Without a manager or an owner it is an error.
    if (!owner || owner->GetOverlapOwner(ownerID, id1, id2) != 1) {
        PostGeometryMessage(1, kMsgPartsOverlap, 120008, {part1->GetName(), part2->GetName()}, both);
        return false;
    }
    TAV_ASSERT_TEXT(ownerID == id1 || ownerID == id2, "(overlapAreaMaterial == partID1) || (overlapAreaMaterial == partID2)");
    const AString ownerName = ownerID == id1 ? part1->GetName() : part2->GetName();
    // An overlap with an owner is still reported, but the pair is accepted.
    PostGeometryMessage(2, kMsgOverlapOwner, 120085, {part1->GetName(), part2->GetName(), ownerName}, both);
    return true;
}

// Answers true on every path, also when there was nothing to repair or a precondition did not
// hold, so the result does not tell whether a regeneration took place.
bool CGeometryManager::RepairModel()
{
    TAV_ASSERT_TEXT(m_isModelCorrupted, "m_isModelCorrupted");
    if (!m_isModelCorrupted)
        return true;
    TAV_ASSERT_TEXT(m_mgrInstances.size() == 1, "m_mgrInstances.size() == 1");
    if (m_mgrInstances.size() != 1)
        return true;
    CGeometryManagerInstance* main = GetMainInstance();
    TAV_ASSERT_TEXT(main, "mgrInst->IsMainInstance()");
    if (!main)
        return true;
    // The values are held in a local copy, which stays intact while the main instance they came
    // from is regenerated.
    const VariableValues values = main->GetVariableValues();
    RegenerateMainInstance(values, true);
    TAV_ASSERT_TEXT(m_stateChangeInfo, "m_stateChangeInfo");
    if (m_stateChangeInfo) {
        m_stateChangeInfo->AddInfoType(2);
        m_stateChangeInfo->AddInfoSubType(4);
        // The regeneration covers the whole model, so every part in the map is noted as edited.
        for (const auto& [id, part] : m_operationsManager->GetPartMap())
            m_stateChangeInfo->AddEditedElement(id);
    }
    // Cleared only after the regeneration, which therefore still runs with the model marked
    // corrupted.
    m_isModelCorrupted = false;
    return true;
}
