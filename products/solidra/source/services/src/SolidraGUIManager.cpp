#include "solidra/SolidraGUIManager.h"

#include "solidra/SolidraPreferences.h"

CSolidraGUIManager::CSolidraGUIManager(CSolidraManager* hub)
    : m_hub(hub), m_snapFlags(CSolidraPreferences::GetInstance().GetSnapMode()),
      m_groupByMaterial(CSolidraPreferences::GetInstance().GetGroupByMaterial() == 1)
{
}
