#include "geomkernel/HealingOptions.h"

#include <cmath>

#include "halvane/DataExchange.h"
#include "halvane/Ids.h"

namespace {
const wchar_t* const kGroupNames[3] = {L"HoleFeatureData", L"BlendFeatureData", L"ChamferFeatureData"};

bool NearlyEqual(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return a == b;
    const double scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= 1e-11 * scale;
}
} // namespace

io::ReadError HealingOptions::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += io::DoDataExchange(block, reading, L"AutoHeal", autoHeal);
    status += io::DoDataExchange(block, reading, L"TolerantStitch", tolerantStitch);
    status += io::DoDataExchange(block, reading, L"SimplifyGeom", simplifyGeom);
    status += io::DoDataExchange(block, reading, L"TightenGaps", tightenGaps);
    return status;
}

io::ReadError HealingTolerances::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += io::DoDataExchange(block, reading, L"StopAfterFirstStitchError", stopAfterFirstStitchError);
    status += io::DoDataExchange(block, reading, L"MaxStitchTol", maxStitchTol);
    status += io::DoDataExchange(block, reading, L"ExplodeAndStitch", explodeAndStitch);
    status += io::DoDataExchange(block, reading, L"GeomSimplificationTol", geomSimplificationTol);
    status += io::DoDataExchange(block, reading, L"MaximumGeneratedRadiusForSimplification", maximumGeneratedRadius);
    const io::ReadError typeStatus = io::DoDataExchange(block, reading, L"SimplifyType", simplifyType);
    if (reading && typeStatus == io::kKeyNotFound)
        simplifyType = 2;
    status += typeStatus;
    status += io::DoDataExchange(block, reading, L"TightenGapsWidth", tightenGapsWidth);
    return status;
}

io::ReadError SmallEntityDetectionOptions::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += io::DoDataExchange(block, reading, L"DetectSliverFaces", sliverFaces);
    status += io::DoDataExchange(block, reading, L"DetectSmallEdges", smallEdges);
    status += io::DoDataExchange(block, reading, L"DetectSmallFaces", smallFaces);
    return status;
}

io::ReadError SmallEntityRemovalOptions::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += io::DoDataExchange(block, reading, L"RemoveSliverFaces", sliverFaces);
    status += io::DoDataExchange(block, reading, L"RemoveSmallEdges", smallEdges);
    status += io::DoDataExchange(block, reading, L"RemoveSmallFaces", smallFaces);
    return status;
}

io::ReadError SmallEntityTolerances::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += io::DoDataExchange(block, reading, L"SliverFaceTol", sliverFaceTol);
    status += io::DoDataExchange(block, reading, L"SmallEdgeTol", smallEdgeTol);
    status += io::DoDataExchange(block, reading, L"SmallFaceAreaTol", smallFaceAreaTol);
    status += io::DoDataExchange(block, reading, L"BoundingBoxScaleFactor", boundingBoxScaleFactor);
    return status;
}

io::ReadError FeatureDetectionOptions::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += io::DoDataExchange(block, reading, L"DetectHoles", holes);
    status += io::DoDataExchange(block, reading, L"DetectChamfers", chamfers);
    status += io::DoDataExchange(block, reading, L"DetectBlends", blends);
    return status;
}

io::ReadError FeatureTolerances::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += io::DoDataExchange(block, reading, L"HoleRadiusTol", holeRadiusTol);
    status += io::DoDataExchange(block, reading, L"ChamferWidthTol", chamferWidthTol);
    status += io::DoDataExchange(block, reading, L"BlendRadiusTol", blendRadiusTol);
    return status;
}

int FeatureRemoveData::GetGroupCount(int kind) const
{
    return static_cast<int>(GetGroups(kind).size());
}

bool FeatureRemoveData::GetGroup(int kind, int index, Group& group) const
{
    const auto& groups = GetGroups(kind);
    if (index < 0 || index >= static_cast<int>(groups.size()))
        return false;
    group = groups[index];
    return true;
}

void FeatureRemoveData::AddGroup(int kind, const Group& group)
{
    if (!group.empty())
        GetGroups(kind).push_back(group);
}

bool FeatureRemoveData::IsEmpty() const
{
    return m_groups[0].empty() && m_groups[1].empty() && m_groups[2].empty();
}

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
                        int id = id::invalidID;
                        if (arg.Name().empty() && arg.Get(id) == io::kNoError && id != id::invalidID)
                            group.push_back(id);
                    }
                }
            } else if (const io::CBlock_vec* vec = item->GetIfVector()) {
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
            m_groups[kind].push_back(group);
        }
    }
    return status;
}

io::ReadError FeatureRemovalOptions::DoDataExchange(io::CBlock& block, bool reading, bool functionForm)
{
    io::CReadError status;
    status += io::DoDataExchange(block, reading, L"RemoveHoles", removeHoles);
    status += io::DoDataExchange(block, reading, L"RemoveChamfers", removeChamfers);
    status += io::DoDataExchange(block, reading, L"RemoveBlends", removeBlends);
    if (reading) {
        if (io::CBlock* sub = block.FindBlock(L"FeatureRemoveData"))
            status += featureData.DoDataExchange(*sub, true, functionForm);
    } else if (!featureData.IsEmpty()) {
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
    status += featureRemoval.DoDataExchange(block, reading, false);
    status += featureTolerances.DoDataExchange(block, reading);
    status += io::DoDataExchange(block, reading, L"AllowableSurfaceAreaChange", allowableSurfaceAreaChange);
    status += io::DoDataExchange(block, reading, L"AllowableVolumeChange", allowableVolumeChange);
    return status;
}

io::ReadError FacetingTolerances::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += io::DoDataExchange(block, reading, L"SurfaceTol", surfaceTol);
    status += io::DoDataExchange(block, reading, L"NormalTol", normalTol);
    return status;
}

bool FacetingTolerances::IsEqual(const FacetingTolerances& other) const
{
    return NearlyEqual(surfaceTol, other.surfaceTol) && NearlyEqual(normalTol, other.normalTol);
}

const FacetingTolerances& FacetingTolerances::GetDefault()
{
    static const FacetingTolerances defaults(0, 15);
    return defaults;
}

io::ReadError ImportHealingOptions::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += io::DoDataExchange(block, reading, L"DoHealing", doHealing);
    status += io::DoDataExchange(block, reading, L"IsAutoHeal", autoHeal);
    status += io::DoDataExchange(block, reading, L"CheckModel", checkModel);
    status += io::DoDataExchange(block, reading, L"ImportFilterIndex", importFilterIndex);
    status += io::DoDataExchange(block, reading, L"ModelResolutionLength", modelResolutionLength);
    status += io::DoDataExchange(block, reading, L"StitchTolerance", stitchTolerance);
    status += io::DoDataExchange(block, reading, L"ImportFreeSurfaces", importFreeSurfaces);
    return status;
}
