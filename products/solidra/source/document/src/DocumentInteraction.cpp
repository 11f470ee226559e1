#include "solidra/DocumentInteraction.h"

#include "solidra/MeasureData.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

bool CDocumentInteraction::IsInGUIOperation(bool checkActiveView) const
{
    CSolidraManager* hub = m_hub ? m_hub() : nullptr;
    CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr;
    return gui && gui->IsInGUIOperation(checkActiveView);
}

int CDocumentInteraction::GetDrawMode() const
{
    CSolidraManager* hub = m_hub ? m_hub() : nullptr;
    CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr;
    return gui ? gui->GetDrawMode() : 0;
}

bool CDocumentInteraction::IsMousePointEntry() const
{
    return CSolidraPreferences::GetInstance().GetPointEntryMode() == 1;
}

void CDocumentInteraction::ReportNotAvailable(int)
{
    ++m_notAvailable;
    if (CSolidraManager* hub = m_hub ? m_hub() : nullptr)
        hub->ReportCommandFailure();
}

CDocumentInteraction::CDocumentInteraction(std::function<CSolidraManager*()> hub) : m_hub(std::move(hub)) {}

CDocumentInteraction::~CDocumentInteraction() = default;

void CDocumentInteraction::GetMeasureResults(std::vector<AString>& lines)
{
    CSolidraManager* hub = m_hub ? m_hub() : nullptr;
    if (!m_measureData)
        m_measureData = std::make_unique<CMeasureData>(hub);
    m_measureData->GetResults(lines);
}
