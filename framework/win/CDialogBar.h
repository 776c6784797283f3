// A control bar made from a dialog template: its buttons send their
// commands to the frame, and their enabled state and text follow the
// frame's command route (update handlers) like any bar's items.
#pragma once

#include "framework/win/CControlBar.h"

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar() = default;
    ~CDialogBar() override;

    // Creates the bar from template nIDTemplate as child nID of the frame,
    // placed by nStyle (CBRS_TOP, ...), and registers it with the frame.
    BOOL Create(CFrameWnd* pParentWnd, UINT nIDTemplate, UINT nStyle,
                UINT nID);

    SIZE CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
    SIZE m_sizeDefault = {0, 0};
};
