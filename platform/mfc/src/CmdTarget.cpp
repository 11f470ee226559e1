/*
 * Finds the handler for a command by walking the message maps from the object's own class towards
 * its bases. The first entry of the right kind whose id range holds the command wins, so a derived
 * class overrides its base.
 */
#include "mfc/CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{AfxSig::kEnd, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

BOOL CCmdTarget::DispatchFromMap(UINT id, int code, void* extra)
{
    // Update requests match only update entries; all other codes match only the rest and are not
    // told apart here.
    const bool update = code == CN_UPDATE_COMMAND_UI;
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->kind != AfxSig::kEnd; ++e) {
            const bool isUpdate = e->kind == AfxSig::kUpdate || e->kind == AfxSig::kUpdateRange;
            if (isUpdate != update || id < e->firstID || id > e->lastID)
                continue;
            CCmdUI* ui = static_cast<CCmdUI*>(extra);
            if (update && ui)
                ui->m_handled = true;
            e->handler(this, id, ui);
            return TRUE;
        }
        // A map that names itself as its base would otherwise loop forever.
        if (map->pfnGetBaseMap == nullptr || map->pfnGetBaseMap() == map)
            break;
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, void*)
{
    return DispatchFromMap(id, code, extra);
}
