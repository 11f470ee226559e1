#pragma once
// The fixed words of the surface-mesh library: mesh event names, the
// keywords of the mesh and abstract-model files, and the progress stages
// that the meshing pipeline reports.
#include "halvane/AString.h"

extern const AString kMeshEventNames[17];

// One progress stage: its name (at most 511 characters) and its start and end percent.
struct MeshProgressStage {
    char name[512];
    int startPercent;
    int endPercent;
};
extern const MeshProgressStage kMeshProgressStages[8];
// The overall percent of progress p (0 to 100) within a stage.
int MeshStageProgress(const MeshProgressStage& stage, double progress);

namespace meshwords {
extern const AString kBlockWords[5];
extern const AString kPointBlockWords[8];
extern const AString kFacetAttributes[5];
extern const AString kShortNames[13];
inline const AString kAbstractModelExtension = L"2dmd";
extern const AString kAbstractModelTags[20];
// Keys of the header, model, body, vertex, face, cofacet, edge and segment
// records, then the facet-to-face map's size key ("facet_id" and "face_id"
// name the fields of its entries).
extern const AString kAbstractModelKeys[23];
} // namespace meshwords
