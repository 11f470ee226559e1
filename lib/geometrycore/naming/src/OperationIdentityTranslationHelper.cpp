#include "geometrycore/OperationIdentityTranslationHelper.h"

#include "halvane/Diagnostics.h"

AString OperationIdentityTranslationHelper::GetKindName(int kind)
{
    static const wchar_t* const names[] = {L"GeomTopolBasedOperationIdentityHelper",
                                           L"CloneFromOperationIdentityHelper", L"DummyOperationIdentityHelper"};
    TAV_ASSERT_TEXT(kind >= 0 && kind <= kDummy, "kind");
    if (kind < 0 || kind > kDummy)
        return AString();
    return names[kind];
}
