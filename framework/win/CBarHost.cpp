/*
 * Walks from a window up through its parents, or a popup's owner, to the first whose permanent
 * object is a CBarHost.
 */
#include "framework/win/CBarHost.h"

#include "framework/win/CWnd.h"

CBarHost::~CBarHost() = default;

CBarHost* CBarHost::FromWnd(CWnd* pWnd) {
    if (!pWnd) return nullptr;
    if (auto* host = dynamic_cast<CBarHost*>(pWnd)) return host;
    for (HWND h = ::GetParent(pWnd->m_hWnd); h; h = ::GetParent(h))
        if (auto* host = dynamic_cast<CBarHost*>(CWnd::FromHandlePermanent(h)))
            return host;
    return nullptr;
}
