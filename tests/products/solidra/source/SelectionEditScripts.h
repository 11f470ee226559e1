#pragma once
// The scripted edits of the selection that the dialog-mode tests compare
// with: the arguments of Move, Mirror and SweepAlongVector on the parts of
// the fixture (a slab of 2h by h by h, a square sheet of side h; h = 3mm).
#include <vector>

#include "ScriptTestSupport.h"

namespace scripttest {
inline VARIANT EditSelections(const wchar_t* names)
{
    return Block(L"Selections", {{L"Selections", S(names)}, {L"NewPartsModelFlag", S(L"Model")}});
}

// The slab moved by (h, 0, h/3).
inline std::vector<VARIANT> MoveSlabArguments()
{
    return {EditSelections(L"Slab"), Block(L"TranslateParameters", {{L"TranslateVectorX", S(L"h")},
                                                                     {L"TranslateVectorY", S(L"0mm")},
                                                                     {L"TranslateVectorZ", S(L"h/3")}})};
}

// The slab mirrored in the plane x = h.
inline std::vector<VARIANT> MirrorSlabArguments()
{
    return {EditSelections(L"Slab"), Block(L"MirrorParameters", {{L"MirrorBaseX", S(L"h")},
                                                                  {L"MirrorBaseY", S(L"0mm")},
                                                                  {L"MirrorBaseZ", S(L"0mm")},
                                                                  {L"MirrorNormalX", S(L"1mm")},
                                                                  {L"MirrorNormalY", S(L"0mm")},
                                                                  {L"MirrorNormalZ", S(L"0mm")}})};
}

// The sheet swept by h along z.
inline std::vector<VARIANT> SweepSheetArguments()
{
    return {EditSelections(L"Sheet"), Block(L"VectorSweepParameters", {{L"DraftAngle", S(L"0deg")},
                                                                        {L"DraftType", S(L"Round")},
                                                                        {L"CheckFaceFaceIntersection", B(false)},
                                                                        {L"SweepVectorX", S(L"0mm")},
                                                                        {L"SweepVectorY", S(L"0mm")},
                                                                        {L"SweepVectorZ", S(L"h")}})};
}
} // namespace scripttest
