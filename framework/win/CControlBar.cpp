#include "framework/win/CControlBar.h"

#include "framework/win/CFrameWnd.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::~CControlBar() {
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
}

SIZE CControlBar::CalcFixedLayout(BOOL, BOOL) {
    RECT r;
    GetWindowRect(&r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void CControlBar::PostNcDestroy() {
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
}
