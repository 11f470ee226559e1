/*
 * Follows the chain from document to editor to manager, answering null as soon as one link is
 * absent.
 */
#include "solidra/DocumentWindows.h"

#include "solidra/SolidraDoc.h"
#include "solidra/SolidraEditor.h"

CSolidraEditor* CDialogManager::GetEditor() const
{
    return m_document ? m_document->GetSolidraEditor() : nullptr;
}

CSolidraManager* CDialogManager::GetSolidraManager() const
{
    CSolidraEditor* editor = GetEditor();
    return editor ? editor->GetManager() : nullptr;
}
