/*
 * Maps identity kinds to their stored block names and builds the helper that fits a block by
 * comparing the block's name with them. Of the named kinds, only kGeomTopolBased leads to a helper
 * here; another name gives null and kUnknownWord in the status.
 */
#include "geometrycore/OperationIdentityTranslationHelper.h"

#include <memory>

#include "geometrycore/GeomTopolBasedOperationIdentityHelper.h"
#include "halvane/Diagnostics.h"

AString OperationIdentityTranslationHelper::GetKindName(int kind)
{
    static const wchar_t* const names[] = {L"GeomTopolBasedOperationIdentityHelper",
                                           L"CloneFromOperationIdentityHelper", L"DummyOperationIdentityHelper"};
    // The array is indexed by the kind, so its order must follow the enum's values.
    TAV_ASSERT_TEXT(kind >= 0 && kind <= kDummy, "kind");
    if (kind < 0 || kind > kDummy)
        return AString();
    return names[kind];
}

OperationIdentityTranslationHelper* OperationIdentityTranslationHelper::CreateFromBlock(const io::CBlock& block,
                                                                                       io::CReadError& status)
{
    std::unique_ptr<OperationIdentityTranslationHelper> helper;
    if (block.GetName() == GetKindName(kGeomTopolBased))
        helper = std::make_unique<GeomTopolBasedOperationIdentityHelper>();
    if (!helper) {
        status += io::kUnknownWord;
        return nullptr;
    }
    // A damaged record is of no use for translating: it is dropped.
    const io::ReadError own = helper->Read(block);
    // Added before the failure test, so the caller also sees a lesser problem of a helper that is
    // returned.
    status += own;
    if (io::IsFailure(own))
        return nullptr;
    // Ownership passes to the caller.
    return helper.release();
}

OperationIdentityTranslationHelper* CreateOperationIdentityTranslationHelper(const io::CBlock& block,
                                                                            io::CReadError& status)
{
    return OperationIdentityTranslationHelper::CreateFromBlock(block, status);
}
