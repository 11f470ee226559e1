/*
 * Keeps one shared adapter between the UI and the geometry manager: the first Acquire creates it,
 * and the Release that brings the count back to zero deletes it.
 */
#include "geometrycore/GeometryManagerForUI.h"

#include "geometrycore/OperationTypeTable.h"

namespace {
CGeometryManagerForUI* g_adapter = nullptr;
int g_useCount = 0;
} // namespace

AString CGeometryManagerForUI::GetCommandName(int operationType) const
{
    AString name;
    GetOperationCommandName(operationType, name);
    return name;
}

CGeometryManagerForUI* CGeometryManagerForUI::Acquire(CGeometryManager* manager)
{
    ++g_useCount;
    // Only the creating call uses `manager`; later callers get the adapter as it is.
    if (!g_adapter)
        g_adapter = new CGeometryManagerForUI(manager);
    return g_adapter;
}

void CGeometryManagerForUI::Release()
{
    if (g_useCount <= 0)
        return;
    if (--g_useCount == 0) {
        delete g_adapter;
        g_adapter = nullptr;
    }
}

int CGeometryManagerForUI::GetUseCount()
{
    return g_useCount;
}
