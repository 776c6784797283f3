/*
 * Counts the open scopes, so that the end of an inner one keeps the hourglass up and the end of
 * the last one puts back the pointer it saved when it began.
 */
#include "framework/win/CWaitCursor.h"

namespace {
// Open wait scopes on the one user-interface thread.
int g_waitDepth = 0;

HCURSOR WaitCursor() { return LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)); }
}  // namespace

CWaitCursor::CWaitCursor() : m_hPrevious(SetCursor(WaitCursor())) { ++g_waitDepth; }

CWaitCursor::~CWaitCursor() {
    --g_waitDepth;
    SetCursor(g_waitDepth > 0 ? WaitCursor() : m_hPrevious);
}

void CWaitCursor::Restore() { SetCursor(WaitCursor()); }

BOOL CWaitCursor::IsWaiting() { return g_waitDepth > 0; }

void CWaitCursor::RestoreIfWaiting() {
    if (g_waitDepth > 0) SetCursor(WaitCursor());
}
