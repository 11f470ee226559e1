/*
 * Moves healing, detection, removal and faceting records to and from data blocks, one method
 * serving both directions through its reading flag. Flat records list their keys and fields for
 * ExchangeFields. AnalysisOptions and MendOptions hand their own block on to the records they
 * contain, so those keys share one level and must not collide. The feature groups are the
 * exception and live in a sub-block. Statuses are added up instead of ending the exchange early,
 * so one bad key does not keep the rest from being handled.
 */
#include "geomkernel/HealingOptions.h"

#include <cmath>

#include "halvane/DataExchange.h"
#include "halvane/Ids.h"
#include "solidrautils/ValueComparison.h"

namespace {
// Indexed by feature kind, in step with m_groups. The names are the stored keys, so reordering
// them would load existing groups under another kind.
const wchar_t* const kGroupNames[3] = {L"HoleFeatureData", L"BlendFeatureData", L"ChamferFeatureData"};

// Exchanges each field under its key, in the order given (key, field, key,
// field, ...), and answers the combined status.
io::CReadError ExchangeFields(io::CBlock&, bool)
{
    // Ends the recursion: once no key and field are left, a default status is added.
    return {};
}

template <class Field, class... Rest>
io::CReadError ExchangeFields(io::CBlock& block, bool reading, const wchar_t* key, Field& field, Rest&... rest)
{
    // The status is kept but not tested, so the recursion goes on to the remaining pairs after a
    // failure. Four pairs, as in HealingOptions, take four calls of this template plus the closing
    // one.
    io::CReadError status = io::DoDataExchange(block, reading, key, field);
    return status += ExchangeFields(block, reading, rest...);
}
} // namespace

io::ReadError HealingOptions::DoDataExchange(io::CBlock& block, bool reading)
{
    return ExchangeFields(block, reading, L"AutoHeal", autoHeal, L"TolerantStitch", tolerantStitch,
                          L"SimplifyGeom", simplifyGeom, L"TightenGaps", tightenGaps);
}

io::ReadError HealingTolerances::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeFields(block, reading, L"StopAfterFirstStitchError", stopAfterFirstStitchError,
                                           L"MaxStitchTol", maxStitchTol, L"ExplodeAndStitch", explodeAndStitch,
                                           L"GeomSimplificationTol", geomSimplificationTol,
                                           L"MaximumGeneratedRadiusForSimplification", maximumGeneratedRadius);
    // Exchanged apart from the fields above because its own status is needed: the combined one
    // would not tell which key was missing.
    const io::ReadError typeStatus = io::DoDataExchange(block, reading, L"SimplifyType", simplifyType);
    // A block without this key gets 2 instead of whatever the field held before. The kKeyNotFound
    // status is still added to the result below, so the caller sees that the key was absent.
    if (reading && typeStatus == io::kKeyNotFound)
        simplifyType = 2;
    status += typeStatus;
    status += io::DoDataExchange(block, reading, L"TightenGapsWidth", tightenGapsWidth);
    return status;
}

io::ReadError SmallEntityDetectionOptions::DoDataExchange(io::CBlock& block, bool reading)
{
    return ExchangeFields(block, reading, L"DetectSliverFaces", sliverFaces, L"DetectSmallEdges", smallEdges,
                          L"DetectSmallFaces", smallFaces);
}

io::ReadError SmallEntityRemovalOptions::DoDataExchange(io::CBlock& block, bool reading)
{
    return ExchangeFields(block, reading, L"RemoveSliverFaces", sliverFaces, L"RemoveSmallEdges", smallEdges,
                          L"RemoveSmallFaces", smallFaces);
}

// Used by both AnalysisOptions and MendOptions, so a key changed here changes in the data of both.
io::ReadError SmallEntityTolerances::DoDataExchange(io::CBlock& block, bool reading)
{
    return ExchangeFields(block, reading, L"SliverFaceTol", sliverFaceTol, L"SmallEdgeTol", smallEdgeTol,
                          L"SmallFaceAreaTol", smallFaceAreaTol, L"BoundingBoxScaleFactor", boundingBoxScaleFactor);
}

io::ReadError FeatureDetectionOptions::DoDataExchange(io::CBlock& block, bool reading)
{
    return ExchangeFields(block, reading, L"DetectHoles", holes, L"DetectChamfers", chamfers, L"DetectBlends", blends);
}

io::ReadError FeatureTolerances::DoDataExchange(io::CBlock& block, bool reading)
{
    return ExchangeFields(block, reading, L"HoleRadiusTol", holeRadiusTol, L"ChamferWidthTol", chamferWidthTol,
                          L"BlendRadiusTol", blendRadiusTol);
}

int FeatureRemoveData::GetGroupCount(int kind) const
{
    // Counts groups, not the IDs inside them: the groups {3, 4} and {7} give 2.
    return static_cast<int>(GetGroups(kind).size());
}

bool FeatureRemoveData::GetGroup(int kind, int index, Group& group) const
{
    const auto& groups = GetGroups(kind);
    // Valid indexes run from 0 to the count less one; with two groups, 1 succeeds while 2 and -1
    // answer false and leave the output group unchanged.
    if (index < 0 || index >= static_cast<int>(groups.size()))
        return false;
    group = groups[index];
    return true;
}

void FeatureRemoveData::AddGroup(int kind, const Group& group)
{
    // An empty group is dropped here, so adding one neither makes IsEmpty false nor leads to an
    // item without IDs when writing.
    if (!group.empty())
        GetGroups(kind).push_back(group);
}

bool FeatureRemoveData::IsEmpty() const
{
    // Tests for groups, not for IDs. FeatureRemovalOptions relies on it to decide whether a
    // sub-block is written.
    return m_groups[0].empty() && m_groups[1].empty() && m_groups[2].empty();
}

// Stores each group as one item named after its kind, so the name repeats: hole groups {3, 4} and
// {7} give two HoleFeatureData items. With functionForm the IDs are unnamed function arguments,
// otherwise the item is a vector. Read with the same form that was used for writing, since items
// of the other form give no IDs. Reading appends to the groups already held, so start with an
// empty object to get just the block's content.
io::ReadError FeatureRemoveData::DoDataExchange(io::CBlock& block, bool reading, bool functionForm)
{
    io::CReadError status;
    for (int kind = 0; kind < 3; ++kind) {
        const AString name = kGroupNames[kind];
        if (!reading) {
            for (const Group& group : m_groups[kind]) {
                if (functionForm) {
                    io::CBlock_func& func = block.AddFunction(name);
                    for (int id : group)
                        func.AddUnnamed(id);
                } else {
                    block.Add(name, group);
                }
            }
            continue;
        }
        for (const io::CBlock_item* item : block.FindAll(name)) {
            Group group;
            if (functionForm) {
                if (const io::CBlock_func* func = item->GetIfFunction()) {
                    for (const io::CBlock_item& arg : func->Arguments()) {
                        // Starts as invalidID so that an argument yielding no real ID is filtered
                        // out below. Named, unreadable and invalid arguments are skipped without a
                        // change to the status.
                        int id = id::invalidID;
                        if (arg.Name().empty() && arg.Get(id) == io::kNoError && id != id::invalidID)
                            group.push_back(id);
                    }
                }
            } else if (const io::CBlock_vec* vec = item->GetIfVector()) {
                // One unreadable element does not discard the vector: with a bad second element
                // out of three, the other two IDs are kept and the status gains kPartlyRead.
                for (size_t i = 0; i < vec->size(); ++i) {
                    int id = 0;
                    if (vec->GetInt(i, id))
                        group.push_back(id);
                    else
                        status += io::kPartlyRead;
                }
            } else {
                status += io::kPartlyRead;
            }
            // Pushed even when no ID was read, unlike in AddGroup, so the new groups match the
            // found items one for one and in order.
            m_groups[kind].push_back(group);
        }
    }
    return status;
}

io::ReadError FeatureRemovalOptions::DoDataExchange(io::CBlock& block, bool reading, bool functionForm)
{
    io::CReadError status = ExchangeFields(block, reading, L"RemoveHoles", removeHoles,
                                           L"RemoveChamfers", removeChamfers, L"RemoveBlends", removeBlends);
    if (reading) {
        // A block without the sub-block is not an error: featureData stays as it was and the
        // status is unaffected.
        if (io::CBlock* sub = block.FindBlock(L"FeatureRemoveData"))
            status += featureData.DoDataExchange(*sub, true, functionForm);
    } else if (!featureData.IsEmpty()) {
        // The sub-block is created just when there are groups to store, so records without them
        // stay free of an empty FeatureRemoveData block.
        io::CBlock& sub = block.AddBlock(L"FeatureRemoveData");
        status += featureData.DoDataExchange(sub, false, functionForm);
    }
    return status;
}

io::ReadError AnalysisOptions::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += smallEntityTolerances.DoDataExchange(block, reading);
    status += smallEntityDetection.DoDataExchange(block, reading);
    status += featureTolerances.DoDataExchange(block, reading);
    status += featureDetection.DoDataExchange(block, reading);
    status += io::DoDataExchange(block, reading, L"PerformEntityCheckErrors", performEntityCheck);
    status += io::DoDataExchange(block, reading, L"EntityCheckLevel", entityCheckLevel);
    return status;
}

AnalysisOptions& GetDefaultAnalysisOptions()
{
    // One object is shared by all callers. The assignments below run again on each call, so
    // changes a caller made to these four members are lost at the next call, also for those still
    // holding an earlier reference. Copy the result to keep own settings.
    static AnalysisOptions defaults;
    defaults.performEntityCheck = true;
    defaults.entityCheckLevel = 20;
    defaults.smallEntityDetection = SmallEntityDetectionOptions(false, false, false);
    defaults.featureDetection = FeatureDetectionOptions(false, false, false);
    return defaults;
}

io::ReadError MendOptions::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += healingOptions.DoDataExchange(block, reading);
    status += healingTolerances.DoDataExchange(block, reading);
    status += smallEntityRemoval.DoDataExchange(block, reading);
    status += smallEntityTolerances.DoDataExchange(block, reading);
    // The false selects the vector form, so feature groups within mend options are stored as
    // vectors of IDs and not as functions.
    status += featureRemoval.DoDataExchange(block, reading, false);
    status += featureTolerances.DoDataExchange(block, reading);
    status += io::DoDataExchange(block, reading, L"AllowableSurfaceAreaChange", allowableSurfaceAreaChange);
    status += io::DoDataExchange(block, reading, L"AllowableVolumeChange", allowableVolumeChange);
    return status;
}

io::ReadError FacetingTolerances::DoDataExchange(io::CBlock& block, bool reading)
{
    return ExchangeFields(block, reading, L"SurfaceTol", surfaceTol, L"NormalTol", normalTol);
}

// Both values must match. Around 15, a relative 1e-11 allows a difference of about 1.5e-10, which
// absorbs rounding but not a real change of setting.
bool FacetingTolerances::IsEqual(const FacetingTolerances& other) const
{
    // Each value relative to the larger magnitude.
    return AreValuesEqualRelative(surfaceTol, other.surfaceTol, 1e-11, 0.0) &&
           AreValuesEqualRelative(normalTol, other.normalTol, 1e-11, 0.0);
}

const FacetingTolerances& FacetingTolerances::GetDefault()
{
    // Built on the first call and then shared; it is const, so a caller who wants other values
    // works on a copy.
    static const FacetingTolerances defaults(0, 15);
    return defaults;
}

io::ReadError ImportHealingOptions::DoDataExchange(io::CBlock& block, bool reading)
{
    return ExchangeFields(block, reading, L"DoHealing", doHealing, L"IsAutoHeal", autoHeal, L"CheckModel", checkModel,
                          L"ImportFilterIndex", importFilterIndex, L"ModelResolutionLength", modelResolutionLength,
                          L"StitchTolerance", stitchTolerance, L"ImportFreeSurfaces", importFreeSurfaces);
}
