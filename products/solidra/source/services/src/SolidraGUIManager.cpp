/*
 * Constructs the GUI manager with snap mode and material grouping read from the preferences, then
 * loads its area filter settings.
 */
#include "solidra/SolidraGUIManager.h"

#include "solidra/SolidraPreferences.h"

CSolidraGUIManager::CSolidraGUIManager(CSolidraManager* hub)
    : m_areaFilterSettings(L"Solidra"), m_hub(hub), m_snapFlags(CSolidraPreferences::GetInstance().GetSnapMode()),
      m_groupByMaterial(CSolidraPreferences::GetInstance().GetGroupByMaterial() == 1)
{
    m_areaFilterSettings.Load();
}
