#pragma once
// Constant word tables of the module's enumerations. A table turns a small
// code (the position in the table) into the word that a block stores, that a
// combo box or the property window shows, or that a prompt displays. All are
// built when the module is loaded and never change.
//
// The entity-ID type words (kEntityIDTypeNames) live with the entity IDs in
// solidrautils/EntityIDWords.h and are reachable through this header too.
#include "halvane/AString.h"
#include "solidrautils/EntityIDWords.h"

// ---- Words stored in blocks (reading a block turns the word back into its index)

// Entity kind of an entity list; the index is the ID-map entity kind.
extern const AString kEntityKindNames[5];
// Entity check level of the model validation options.
extern const AString kEntityCheckLevelNames[4];
// Padding types of the region parameters.
extern const AString kRegionPaddingTypeNames[3];
// Side kept by a split ("WhichSide").
extern const AString kSplitSideNames[3];
// Cross-section type of a polyline ("XSectionType").
extern const AString kPolylineXSectionTypeNames[4];
inline constexpr int kXSECTION_TYPE_NONE = 0;
inline constexpr int kXSECTION_TYPE_LINE = 1;
inline constexpr int kXSECTION_TYPE_CIRCLE = 2;
inline constexpr int kXSECTION_TYPE_RECT = 3;
// Cross-section orientation of a polyline ("XSectionOrient").
extern const AString kPolylineXSectionOrientationNames[4];
// Cross-section bend type of a polyline ("XSectionBendType").
extern const AString kPolylineXSectionBendTypeNames[2];
// Plane of a coordinate-system plane definition.
extern const AString kPlaneNames[4];
// Model flag of the parts a selection command creates ("NewPartsModelFlag").
extern const AString kNewPartModelFlagNames[3];

// ---- Display words (nothing stores them)

extern const AString kPropertyAxisNames[3];
extern const AString kPropertyPlaneNames[3];
extern const AString kDraftTypeDisplayNames[3];
extern const AString kBondwireTypeDisplayNames[3];
extern const AString kBondwireTypePropertyNames[3];
extern const AString kPolylineSegmentTypeDisplayNames[4];
extern const AString kSplitSideDisplayNames[3];
extern const AString kGridTypeNames[2];
extern const AString kGridStyleNames[2];
// Status-bar prompts of the GUI operations that add an arc segment to a
// polyline, one per step: [0] three-point arc, [1] centre-point arc.
inline constexpr int kThreePointArcPrompts = 0;
inline constexpr int kCenterPointArcPrompts = 1;
extern const AString kArcPromptNames[2][3];
// Status-bar coordinate entry: coordinate kind and entry mode.
extern const AString kCoordinateSystemTypeNames[3];
extern const AString kCoordinateEntryModeNames[2];
// Movement-mode word of each movement state 0 to 9.
extern const AString kMovementModeNames[10];
// Model-state combo box: 0 model, 1 non-model.
extern const AString kModelStateNames[2];
// Colour kinds of the display options page.
extern const AString kColorKindNames[5];
// Render modes; the preferences store the word under "RenderMode".
extern const AString kRenderModeNames[3];
// Group items of the history tree.
inline constexpr int kHistoryGroupNotAssigned = 0;
inline constexpr int kHistoryGroupNonModel = 1;
inline constexpr int kHistoryGroupSolids = 2;
inline constexpr int kHistoryGroupSheets = 3;
inline constexpr int kHistoryGroupLines = 4;
inline constexpr int kHistoryGroupUnclassified = 5;
extern const AString kHistoryTreeGroupNames[6];
// Keyword list of the part-name server; a part read as "background" is renamed
// from "bounding_box".
extern const AString kReservedPartNames[2];

// Index of the first word of `table` (of `size` words) equal to `word`, or -1.
// With ignoreCase the comparison disregards letter case.
int FindWordIndex(const AString* table, int size, const AString& word, bool ignoreCase);

template <int N>
int FindWordIndex(const AString (&table)[N], const AString& word, bool ignoreCase)
{
    return FindWordIndex(table, N, word, ignoreCase);
}
