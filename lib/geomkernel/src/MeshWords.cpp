#include "geomkernel/MeshWords.h"

#include <cstring>

namespace {
MeshProgressStage MakeStage(const char* name, int start, int end)
{
    MeshProgressStage stage{};
    std::strncpy(stage.name, name, sizeof(stage.name) - 1);
    stage.name[sizeof(stage.name) - 1] = '\0';
    stage.startPercent = start;
    stage.endPercent = end;
    return stage;
}
} // namespace

const AString kMeshEventNames[17] = {
    L"unknown_event",   L"pt_issued",      L"pt_unissued",      L"lineseg_issued",  L"lineseg_unissued",
    L"triangle_issued", L"triangle_unissued", L"tet_issued",    L"tet_unissued",    L"facet_issued",
    L"facet_unissued",  L"face_issued",    L"face_unissued",    L"body_issued",     L"body_unissued",
    L"point coords reset", L"tet_moved",
};

const MeshProgressStage kMeshProgressStages[8] = {
    MakeStage("Fault Tolerant Mesh Begins", 3, 5),      MakeStage("Faceting Model", 5, 8),
    MakeStage("Analyzing Model", 8, 11),                MakeStage("Refaceting intersecting faces", 11, 14),
    MakeStage("Doing Model Repair", 14, 18),            MakeStage("Applying MRLs", 22, 26),
    MakeStage("Verifying contact map", 26, 27),         MakeStage("Final verification for cracks", 27, 30),
};

int MeshStageProgress(const MeshProgressStage& stage, double progress)
{
    return static_cast<int>(stage.startPercent + (stage.endPercent - stage.startPercent) * progress / 100.0);
}

namespace meshwords {
const AString kBlockWords[5] = {L"verbose", L"points", L"elements", L"facets", L"wires"};
const AString kPointBlockWords[8] = {L"box", L"n_points", L"min_x", L"min_y", L"min_z", L"max_x", L"max_y", L"max_z"};
const AString kFacetAttributes[5] = {L"object2did", L"inside_solid_id", L"outside_solid_id", L"name", L"type"};
const AString kShortNames[13] = {L"p", L"t", L"r", L"f", L"w", L"i", L"x", L"y", L"z", L"v0", L"v1", L"v2", L"v3"};
const AString kAbstractModelTags[20] = {
    L"<header>",  L"</header>",  L"<model>",   L"</model>",   L"<body>",     L"</body>",     L"<face>",
    L"</face>",   L"<cofacet>",  L"</cofacet>", L"<edge>",    L"</edge>",    L"<segment>",   L"</segment>",
    L"<vertices>", L"</vertices>", L"<facet_face_map>", L"</facet_face_map>", L"<entry>", L"</entry>",
};
const AString kAbstractModelKeys[23] = {
    L"file_format_version", L"mesh_file_checksum", L"modelname", L"user_unit_name", L"unit_conv", L"nbodies",
    L"sheet_body", L"bodyid", L"bodyname", L"nfaces", L"nedges", L"nmodelverts", L"model_vert_id",
    L"mesh_point_id", L"face_id", L"ncofacets", L"facet_id", L"order", L"edge_id", L"nseg", L"fromid", L"toid",
    L"facet_face_map_size",
};
} // namespace meshwords
