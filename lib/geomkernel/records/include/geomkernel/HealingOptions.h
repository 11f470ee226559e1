/*
 * Carries the settings of an analysis or healing run as public members that callers set and read
 * directly. Constructor defaults give each record a complete starting state, and one
 * DoDataExchange per record serves both directions, with `reading` choosing which. The two
 * aggregates hold their records by value, so copying an aggregate also copies the groups of face
 * IDs nested in the feature removal options. Flags and tolerances sit in separate records:
 * clearing a flag leaves its tolerance in place, and the aggregates' Any... questions look at
 * flags alone.
 */
#pragma once
// The option records of model analysis and healing: small value records of
// flags and tolerances (plain doubles, -1 meaning not set) that exchange
// their items directly in the block they are given, and the two aggregates
// AnalysisOptions (what an object analysis looks for) and MendOptions (what
// healing does). Also the faceting tolerances and the healing choices of the
// CAD import.
#include <vector>

#include "halvane/Block.h"
#include "halvane/ReadError.h"

class HealingOptions {
public:
    // Parameters and members share names: in `autoHeal(autoHeal)` the outer name is the member and
    // the inner one the parameter. One argument is enough, so a lone bool converts to a record:
    // `true` sets autoHeal and leaves the other three at their default, on.
    HealingOptions(bool autoHeal = false, bool tolerantStitch = true, bool simplifyGeom = true, bool tightenGaps = true)
        : autoHeal(autoHeal), tolerantStitch(tolerantStitch), simplifyGeom(simplifyGeom), tightenGaps(tightenGaps)
    {
    }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading);
    // True for a default record, because three of the four flags start on even though autoHeal
    // does not.
    bool AnyOn() const { return autoHeal || tolerantStitch || simplifyGeom || tightenGaps; }
    bool operator==(const HealingOptions&) const = default;

    bool autoHeal;
    bool tolerantStitch;
    bool simplifyGeom;
    bool tightenGaps;
};

class HealingTolerances {
public:
    // The parameters mix bool, double and int, which convert silently, so position matters:
    // HealingTolerances(false, 0.01) sets maxStitchTol, whereas HealingTolerances(0.01) turns 0.01
    // into true and sets stopAfterFirstStitchError.
    HealingTolerances(bool stopAfterFirstStitchError = false, double maxStitchTol = -1, bool explodeAndStitch = true,
                      double geomSimplificationTol = -1, double maximumGeneratedRadius = -1, int simplifyType = 2,
                      double tightenGapsWidth = -1)
        : stopAfterFirstStitchError(stopAfterFirstStitchError), maxStitchTol(maxStitchTol),
          explodeAndStitch(explodeAndStitch), geomSimplificationTol(geomSimplificationTol),
          maximumGeneratedRadius(maximumGeneratedRadius), simplifyType(simplifyType),
          tightenGapsWidth(tightenGapsWidth)
    {
    }
    // A block without "SimplifyType" reads as type 2.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading);
    // Doubles are compared exactly: -1 equals -1, but 0.1 + 0.2 does not equal 0.3.
    bool operator==(const HealingTolerances&) const = default;

    bool stopAfterFirstStitchError;
    double maxStitchTol;
    bool explodeAndStitch;
    double geomSimplificationTol;
    double maximumGeneratedRadius;
    int simplifyType;
    double tightenGapsWidth;
};

// Detection and removal of small entities: sliver faces, small edges, small faces.
class SmallEntityDetectionOptions {
public:
    SmallEntityDetectionOptions(bool sliverFaces = true, bool smallEdges = true, bool smallFaces = true)
        : sliverFaces(sliverFaces), smallEdges(smallEdges), smallFaces(smallFaces)
    {
    }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading);
    bool AnyOn() const { return sliverFaces || smallEdges || smallFaces; }
    bool operator==(const SmallEntityDetectionOptions&) const = default;

    bool sliverFaces;
    bool smallEdges;
    bool smallFaces;
};

class SmallEntityRemovalOptions {
public:
    SmallEntityRemovalOptions(bool sliverFaces = true, bool smallEdges = true, bool smallFaces = true)
        : sliverFaces(sliverFaces), smallEdges(smallEdges), smallFaces(smallFaces)
    {
    }
    // Turns what an analysis looked for into what healing removes, flag by flag: detection (true,
    // false, true) gives a removal record with smallEdges off. Being explicit, it keeps a
    // detection record from being passed as a removal record by accident.
    explicit SmallEntityRemovalOptions(const SmallEntityDetectionOptions& d)
        : sliverFaces(d.sliverFaces), smallEdges(d.smallEdges), smallFaces(d.smallFaces)
    {
    }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading);
    bool AnyOn() const { return sliverFaces || smallEdges || smallFaces; }
    bool operator==(const SmallEntityRemovalOptions&) const = default;

    bool sliverFaces;
    bool smallEdges;
    bool smallFaces;
};

class SmallEntityTolerances {
public:
    SmallEntityTolerances(double sliverFaceTol = -1, double smallEdgeTol = -1, double smallFaceAreaTol = -1,
                          int boundingBoxScaleFactor = 0)
        : sliverFaceTol(sliverFaceTol), smallEdgeTol(smallEdgeTol), smallFaceAreaTol(smallFaceAreaTol),
          boundingBoxScaleFactor(boundingBoxScaleFactor)
    {
    }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading);
    bool operator==(const SmallEntityTolerances&) const = default;

    double sliverFaceTol;
    double smallEdgeTol;
    double smallFaceAreaTol;
    // Starts at 0, unlike the three tolerances above, which start at -1.
    int boundingBoxScaleFactor;
};

class FeatureDetectionOptions {
public:
    FeatureDetectionOptions(bool holes = true, bool chamfers = true, bool blends = true)
        : holes(holes), chamfers(chamfers), blends(blends)
    {
    }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading);
    bool AnyOn() const { return holes || chamfers || blends; }
    bool operator==(const FeatureDetectionOptions&) const = default;

    bool holes;
    bool chamfers;
    bool blends;
};

class FeatureTolerances {
public:
    FeatureTolerances(double holeRadiusTol = -1, double chamferWidthTol = -1, double blendRadiusTol = -1)
        : holeRadiusTol(holeRadiusTol), chamferWidthTol(chamferWidthTol), blendRadiusTol(blendRadiusTol)
    {
    }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading);
    bool operator==(const FeatureTolerances&) const = default;

    double holeRadiusTol;
    double chamferWidthTol;
    double blendRadiusTol;
};

// Features found by an analysis or chosen for removal: groups of face IDs.
class FeatureRemoveData {
public:
    // The values index m_groups, so renumbering them moves the data to another list. The order
    // differs from that of the flags in the option records: there chamfers come before blends,
    // here blends is 1 and chamfers 2.
    enum FeatureKind { kHoles = 0, kBlends = 1, kChamfers = 2 };
    using Group = std::vector<int>;

    int GetGroupCount(int kind) const;
    bool GetGroup(int kind, int index, Group& group) const;
    // A group without IDs is not added.
    void AddGroup(int kind, const Group& group);
    const std::vector<Group>& GetGroups(int kind) const { return m_groups[Clamp(kind)]; }
    // Changes made through this reference go straight into the stored list and bypass AddGroup,
    // including its refusal of empty groups. The reference is valid only while this record lives.
    std::vector<Group>& GetGroups(int kind) { return m_groups[Clamp(kind)]; }
    bool IsEmpty() const;
    // The items of the sub-block "FeatureRemoveData" (given as `block`).
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, bool functionForm);
    // Order counts, both of the groups in a list and of the IDs in a group: {3, 5} and {5, 3}
    // compare as different.
    bool operator==(const FeatureRemoveData&) const = default;

private:
    // Keeps the index inside the three lists: -4 becomes 0 (holes) and 7 becomes 2 (chamfers). An
    // unknown kind therefore reaches a real list and raises no error.
    static int Clamp(int kind) { return kind < 0 ? 0 : (kind > 2 ? 2 : kind); }
    std::vector<Group> m_groups[3];
};

class FeatureRemovalOptions {
public:
    FeatureRemovalOptions(bool holes = true, bool chamfers = true, bool blends = true)
        : removeHoles(holes), removeChamfers(chamfers), removeBlends(blends)
    {
    }
    // The three flags, then the sub-block "FeatureRemoveData" (written only
    // when a list holds a group; absent on reading leaves the data).
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, bool functionForm);
    // Stored groups do not count: with all three flags off and one hole group in featureData the
    // answer is false.
    bool AnyOn() const { return removeHoles || removeChamfers || removeBlends; }
    // The groups do count here, so records with equal flags but different featureData are unequal.
    bool operator==(const FeatureRemovalOptions&) const = default;

    bool removeHoles;
    bool removeChamfers;
    bool removeBlends;
    FeatureRemoveData featureData;
};

// Meant to allow derivation: the exchange can be overridden, and the virtual destructor lets a
// derived object be deleted through a pointer to this type.
class AnalysisOptions {
public:
    AnalysisOptions() = default;
    virtual ~AnalysisOptions() = default;
    virtual io::ReadError DoDataExchange(io::CBlock& block, bool reading);
    bool AnySmallEntityDetectionOn() const { return smallEntityDetection.AnyOn(); }
    bool AnyFeatureDetectionOn() const { return featureDetection.AnyOn(); }
    // All six members take part, so two records with performEntityCheck off still differ when
    // their entityCheckLevel values do. The operator is not virtual; members added by a derived
    // class are not compared.
    bool operator==(const AnalysisOptions& o) const
    {
        return smallEntityTolerances == o.smallEntityTolerances && smallEntityDetection == o.smallEntityDetection &&
               featureDetection == o.featureDetection && featureTolerances == o.featureTolerances &&
               performEntityCheck == o.performEntityCheck && entityCheckLevel == o.entityCheckLevel;
    }

    SmallEntityTolerances smallEntityTolerances{-1, -1, -1, 0};
    // Every detection flag of a newly constructed record is on, here and in featureDetection,
    // whereas GetDefaultAnalysisOptions hands out a record with them off. The two starting points
    // are not interchangeable.
    SmallEntityDetectionOptions smallEntityDetection;
    FeatureDetectionOptions featureDetection;
    FeatureTolerances featureTolerances;
    bool performEntityCheck = true;
    // This is not the 0 to 3 scale of ValidationOptions, so a level cannot be copied from one to
    // the other unchanged.
    int entityCheckLevel = 20; // 10, 20 or 70
};

// The process-wide default analysis options, reset on every call: entity
// check on at level 20, every detection flag off.
AnalysisOptions& GetDefaultAnalysisOptions();

class MendOptions {
public:
    MendOptions() = default;
    virtual ~MendOptions() = default;
    virtual io::ReadError DoDataExchange(io::CBlock& block, bool reading);
    // True for a default MendOptions, as are the two questions below, because their flags start
    // on. To run one kind of healing alone, clear the flags of the others.
    bool AnyHealingOn() const { return healingOptions.AnyOn(); }
    bool AnySmallEntityRemovalOn() const { return smallEntityRemoval.AnyOn(); }
    bool AnyFeatureRemovalOn() const { return featureRemoval.AnyOn(); }
    // Takes the flags and the groups (the feature tolerances stay).
    void SetFeatureRemovalOptions(const FeatureRemovalOptions& options) { featureRemoval = options; }
    // Compares all eight members, including tolerances whose flags are off and the face groups
    // inside featureRemoval.
    bool operator==(const MendOptions& o) const
    {
        return healingOptions == o.healingOptions && healingTolerances == o.healingTolerances &&
               smallEntityRemoval == o.smallEntityRemoval && smallEntityTolerances == o.smallEntityTolerances &&
               featureRemoval == o.featureRemoval && featureTolerances == o.featureTolerances &&
               allowableSurfaceAreaChange == o.allowableSurfaceAreaChange &&
               allowableVolumeChange == o.allowableVolumeChange;
    }

    HealingOptions healingOptions;
    HealingTolerances healingTolerances;
    SmallEntityRemovalOptions smallEntityRemoval;
    SmallEntityTolerances smallEntityTolerances;
    FeatureRemovalOptions featureRemoval;
    FeatureTolerances featureTolerances;
    double allowableSurfaceAreaChange = -1;
    double allowableVolumeChange = -1;
};

class FacetingTolerances {
public:
    // The defaults are 0 and 15 rather than the -1 used by the other tolerance records. A lone
    // double converts to a record: 0.2 gives surfaceTol 0.2 and normalTol 15.
    FacetingTolerances(double surfaceTol = 0, double normalTol = 15) : surfaceTol(surfaceTol), normalTol(normalTol) {}
    io::ReadError DoDataExchange(io::CBlock& block, bool reading);
    // Each value relative to the larger magnitude with tolerance 1e-11.
    bool IsEqual(const FacetingTolerances& other) const;
    static const FacetingTolerances& GetDefault();

    double surfaceTol;
    double normalTol; // degrees
};

class ImportHealingOptions {
public:
    // The automatic flag comes first here but second in Set and Get: ImportHealingOptions(true,
    // false) switches autoHeal on, while Set(true, false, 0) switches doHealing on.
    ImportHealingOptions(bool autoHeal = false, bool doHealing = false, int filterIndex = 0)
        : doHealing(doHealing), autoHeal(autoHeal), importFilterIndex(filterIndex)
    {
    }
    // Replaces three of the seven members. The resolution length, model check, stitch tolerance
    // and free surface choice keep their values and are assigned directly.
    void Set(bool doHeal, bool automatic, int filterIndex)
    {
        doHealing = doHeal;
        autoHeal = automatic;
        importFilterIndex = filterIndex;
    }
    void Get(bool& doHeal, bool& automatic, int& filterIndex) const
    {
        doHeal = doHealing;
        automatic = autoHeal;
        filterIndex = importFilterIndex;
    }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading);

    bool doHealing;
    bool autoHeal;
    int importFilterIndex;
    double modelResolutionLength = -1;
    bool checkModel = true;
    double stitchTolerance = -1;
    bool importFreeSurfaces = false;
};
