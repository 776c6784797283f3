/*
 * Looks up handlers in a chain of message maps, starting with the most derived class and following
 * pfnGetBaseMap to CCmdTarget's empty map. Each table ends at the first entry with a null pfn.
 * Window messages are found by FindMessageEntry, commands by DispatchCommand, which OnCmdMsg
 * calls.
 */
#include "framework/win/CCmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

// WM_COMMAND entries are skipped, since they also need an ID and code match.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
            if (e->nMessage == message && message != WM_COMMAND) return e;
    }
    return nullptr;
}

BOOL CCmdTarget::DispatchCommand(UINT nID, UINT nCode, void* pExtra,
                                 AFX_CMDHANDLERINFO* pHandlerInfo) {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nMessage != WM_COMMAND || e->nCode != nCode ||
                nID < e->nID || nID > e->nLastID)
                continue;
            // A query: reports the first match without running it.
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pEntry = e;
                return TRUE;
            }
            // A handler returning AFX_ROUTE_ON declines, and the search continues with later
            // entries and base maps.
            if (e->pfn(this, nID, reinterpret_cast<LPARAM>(pExtra)) !=
                AFX_ROUTE_ON)
                return TRUE;
        }
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, UINT nCode, void* pExtra,
                          AFX_CMDHANDLERINFO* pHandlerInfo) {
    return DispatchCommand(nID, nCode, pExtra, pHandlerInfo);
}
