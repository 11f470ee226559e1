// The GUI manager's start of a custom geometry operation.
#include "halvane/Diagnostics.h"
#include "solidra/CustomGeomOpGUIOperation.h"
#include "solidra/GUIOperationView.h"
#include "solidra/SolidraGUIManager.h"

// Sets the draw mode before the loop, because the loop works on whatever operation each view holds
// at that moment. Views without a manager or an operation are passed over, and all others receive
// the same definition pointer.
void CSolidraGUIManager::StartCustomGeometryOperation(const CustomGeometryOperationDefinition* definition)
{
    SetDrawMode(CCustomGeomOpGUIOperation::kDrawMode);
    for (CGUIOperationView* view : m_viewManagers) {
        CGUIOperation* operation = view ? view->GetGUIOperation() : nullptr;
        if (!operation)
            continue;
        auto* custom = dynamic_cast<CCustomGeomOpGUIOperation*>(operation);
        // An operation of another type is reported here, and the check below then keeps the null
        // cast result from being used.
        TAV_ASSERT_TEXT(custom, "customGeomOpGuiOp");
        if (custom)
            custom->SetDefinition(definition);
    }
}

CGUIOperation* CSolidraGUIManager::GetActiveViewGUIOperation() const
{
    return m_pActiveViewManager ? m_pActiveViewManager->GetGUIOperation() : nullptr;
}

int CSolidraGUIManager::GetActiveOperationDimension() const
{
    CGUIOperation* operation = GetActiveViewGUIOperation();
    // 0 also stands for no active view or no operation in it.
    return operation ? operation->GetPrimitiveDimension() : 0;
}
