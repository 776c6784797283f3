// The state of one user-interface item for a command: a menu item, a toolbar
// button or a status pane. Update handlers call Enable/SetCheck/SetText;
// DoUpdate asks the route for them and falls back to "enabled exactly when
// some target handles the command".
#pragma once

#include <windows.h>

class CCmdTarget;

class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;         // position in the menu or bar
    HMENU m_pMenu = nullptr;   // the menu holding the item, if a menu item
    UINT m_nIndexMax = 0;      // item count of that menu

    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(const char* lpszText);

    // Lets pTarget's route update this item. With bDisableIfNoHandler an
    // item whose command no target handles is disabled.
    void DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);

    BOOL m_bEnableChanged = FALSE;
};

// Records the state an update handler sets, without touching any item:
// used to test whether a command may run (an accelerator of a disabled
// command does nothing).
class CTestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(const char*) override {}
};
