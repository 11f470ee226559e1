#include "geometrycore/OperationIdentityTranslationHelper.h"

#include <memory>

#include "geometrycore/GeomTopolBasedOperationIdentityHelper.h"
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

OperationIdentityTranslationHelper* CreateOperationIdentityTranslationHelper(const io::CBlock& block,
                                                                            io::CReadError& error)
{
    // The topology-based record is the kind this module makes; the records
    // of clone identities are not made here.
    std::unique_ptr<OperationIdentityTranslationHelper> helper;
    if (block.Name() == OperationIdentityTranslationHelper::GetKindName(OperationIdentityTranslationHelper::kGeomTopolBased))
        helper = std::make_unique<GeomTopolBasedOperationIdentityHelper>();
    if (!helper) {
        error += io::kUnknownWord;
        return nullptr;
    }
    error += helper->Read(block);
    if (error.HasFailure())
        return nullptr;
    return helper.release();
}
