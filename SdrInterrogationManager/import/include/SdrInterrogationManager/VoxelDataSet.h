#pragma once
// The voxel data set of the model import: a segmented grid of tissue labels
// (one byte per voxel) described by a meta file ("<path>.mmf", tags with
// attributes), grouped into groups of tissue values; every group becomes a
// body whose surface is made of the voxel faces between the group and the
// outside or another group.
//
// VoxelTagReader reads the meta file and the raw data; VoxelGrouping holds the
// groups; VoxelDataSet is both. SdrMeshVoxelModel builds the bodies in a model
// of its own and hands the front end that owns it to the caller.
//
// Bounds: tokens of at most 2047 characters, names and values of at most 511,
// a grid of at most kMaxVoxels voxels with every count positive, a tissue
// count of at most 256; the data file must hold the whole grid. Two groups
// that touch share the faces between them (each face made once, on a facet of
// both bodies).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "halvane/Geometry3D.h"

class SdrModel;
class SdrFacet;
class SdrInterrogationManager;

struct VoxelTissue {
    std::string name;
    uint8_t value = 0;
    bool visible = false;
    int voxelCount = 0;
    int color = 0;
    double density = 0.0;
    int userData = 0;
    int priority = 0;
};

inline constexpr int64_t kMaxVoxels = int64_t(1) << 31;

class VoxelTagReader {
public:
    // Reads "<path>.mmf"; false (with the last import error) when it cannot be
    // opened or its grid is not sound.
    bool ReadMeta(const std::string& path);
    void PrintMetaDataSummary() const;
    // Reads the raw bytes (the file name, else the name without its last three
    // characters); false when missing or short.
    bool ReadVoxelData();

    // ---- Look-ups ----
    const VoxelTissue* TissueByValue(int value) const;
    const VoxelTissue* TissueByName(const std::string& name) const;
    // The value of voxel (i, j, k); 0 outside the grid.
    int ValueAt(long i, long j, long k) const;
    double LargestExtent() const;
    int64_t Index(long i, long j, long k) const { return i + j * nx + k * nx * ny; }

    // ---- Data ----
    std::string dataFileName;
    std::string dataType;
    std::string name;
    long nx = 0, ny = 0, nz = 0;
    double dx = 0, dy = 0, dz = 0;
    std::string units;
    int tissueCount = 0;
    std::vector<VoxelTissue> tissues;
    std::vector<uint8_t> data;
    std::string folder;
    bool metaFound = false;
    // Lines of the meta file whose quoted values were cut (reported as import errors).
    int malformedLines = 0;
};

class VoxelGrouping : public VoxelTagReader {
public:
    bool DefineGroup(const std::string& groupName, int groupId);
    bool AddTissueToGroup(int groupId, int value);
    void UseTrivialGrouping();
    void UseTwoDensityGroups(double density);
    void UseFullDetailGrouping();
    void UseDensityBandGroups(const std::vector<double>& bands);
    void PrintGroupStatistics() const;
    // The group of a tissue value (0 when none); the group of voxel (i, j, k).
    int GroupOfValue(int value) const;
    int GroupAt(long i, long j, long k) const { return GroupOfValue(ValueAt(i, j, k)); }
    std::string GroupName(int groupId) const;

    std::vector<int> groupIds;
    std::map<int, std::string> groupNames;
    std::map<int, int> valueGroups;
};

class VoxelDataSet : public VoxelGrouping {};

// Builds the bodies of the voxel model (one per group) in a new front end's
// model, writes "test_nomrl.sdr" and defeatures it to the model resolution
// length; null when the data set is not sound. `complete` tells whether
// every slice was meshed (the collection stops past 600,000 triangles, with
// the import error).
std::unique_ptr<SdrInterrogationManager> SdrMeshVoxelModel(const VoxelDataSet& set, double resolutionLength,
                                                           const std::string& folder, bool* complete = nullptr);
bool SdrCreateBodiesFromIdList(SdrModel* model, const VoxelDataSet& set);
bool SdrCollectVoxelTriangles(SdrModel* model, const VoxelDataSet& set, bool* complete = nullptr);
bool SdrCreateImportTriangle(SdrModel* model, SdrFacet* facet, const CPos3D& a, const CPos3D& b, const CPos3D& c);
