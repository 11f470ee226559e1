// The hub's makers by drawing mode and operation type, answered by the
// dialog-mode records the editor hands in.
#include <memory>

#include "solidra/GeometryData.h"
#include "solidra/IDialogModeRecords.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/SolidraManager.h"

void CSolidraManager::SetDialogModeRecords(std::unique_ptr<IDialogModeRecords> records)
{
    m_dialogModeRecords = std::move(records);
}

std::unique_ptr<CGeometryData> CSolidraManager::MakeDataForDrawMode(int drawMode) const
{
    return MakeDataForDrawMode(drawMode, m_pGUIServices ? m_pGUIServices->GetGridPlane() : 0);
}

std::unique_ptr<CGeometryData> CSolidraManager::MakeDataForDrawMode(int drawMode, int drawingPlane) const
{
    if (!m_dialogModeRecords)
        return nullptr;
    return m_dialogModeRecords->MakeDataForDrawMode(drawMode, drawingPlane);
}

TarvexCommand* CSolidraManager::MakeCommandForData(CGeometryData& data)
{
    return m_dialogModeRecords ? m_dialogModeRecords->MakeCommandForData(data) : nullptr;
}
