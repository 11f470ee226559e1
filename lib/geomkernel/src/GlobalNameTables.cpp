#include "geomkernel/GlobalNameTables.h"

const AString kEntityKindNames[5] = {L"Face", L"Edge", L"Vertex", L"Object", L"Dummy"};
const AString kEntityCheckLevelNames[4] = {L"WarningOnly", L"Basic", L"Strict", L"Comprehensive"};
const AString kRegionPaddingTypeNames[3] = {L"Percentage Offset", L"Absolute Offset", L"Absolute Position"};
const AString kSplitSideNames[3] = {L"Both", L"PositiveOnly", L"NegativeOnly"};
const AString kPolylineXSectionTypeNames[4] = {L"None", L"Line", L"Circle", L"Rectangle"};
const AString kPolylineXSectionOrientationNames[4] = {L"Auto", L"X", L"Y", L"Z"};
const AString kPolylineXSectionBendTypeNames[2] = {L"Corner", L"Curved"};
const AString kPlaneNames[4] = {L"XY", L"YZ", L"ZX", L"Dummy"};
const AString kNewPartModelFlagNames[3] = {L"Model", L"NonModel", L"UseSourcePart"};

const AString kPropertyAxisNames[3] = {L"X", L"Y", L"Z"};
const AString kPropertyPlaneNames[3] = {L"XY", L"YZ", L"ZX"};
const AString kDraftTypeDisplayNames[3] = {L"Extended", L"Round", L"Natural"};
const AString kBondwireTypeDisplayNames[3] = {L"JEDEC 4-point", L"JEDEC 5-point", L"Low"};
const AString kBondwireTypePropertyNames[3] = {L"JEDEC 4-Point", L"JEDEC 5-Point", L"Low"};
const AString kPolylineSegmentTypeDisplayNames[4] = {L"Line", L"3 Point Arc", L"Spline", L"Center Point Arc"};
const AString kSplitSideDisplayNames[3] = {L"Both", L"Positive", L"Negative"};
const AString kGridTypeNames[2] = {L"Rect", L"Polar"};
const AString kGridStyleNames[2] = {L"Dot", L"Line"};
const AString kArcPromptNames[2][3] = {
    {L"Enter first endpoint", L"Enter arc intercept", L"Enter second endpoint"},
    {L"Enter axis", L"Enter radial point", L"Sweep arc length"},
};
const AString kCoordinateSystemTypeNames[3] = {L"Cartesian", L"Cylindrical", L"Spherical"};
const AString kCoordinateEntryModeNames[2] = {L"Absolute", L"Relative"};
const AString kMovementModeNames[10] = {
    L"3D",
    L"In Plane", L"In Plane", L"In Plane",
    L"Out Of Plane", L"Out Of Plane", L"Out Of Plane",
    L"Along X Axis", L"Along Y Axis", L"Along Z Axis",
};
const AString kModelStateNames[2] = {L"Model", L"Non Model"};
const AString kColorKindNames[5] = {L"Object", L"Object Wire", L"Select", L"Highlight", L"Rubberband"};
const AString kRenderModeNames[3] = {L"WireFrame", L"SmoothShade", L"FlatShade"};
const AString kHistoryTreeGroupNames[6] = {L"Not Assigned", L"Non Model", L"Solids", L"Sheets", L"Lines", L"Unclassified"};
const AString kReservedPartNames[2] = {L"background", L"bounding_box"};

int FindWordIndex(const AString* table, int size, const AString& word, bool ignoreCase)
{
    for (int i = 0; i < size; ++i) {
        if (ignoreCase ? table[i].CompareNoCase(word) == 0 : table[i] == word)
            return i;
    }
    return -1;
}
