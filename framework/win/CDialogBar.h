// A control bar made from a dialog template: its buttons send their
// commands to the frame, and their enabled state and text follow the
// frame's command route (update handlers) like any bar's items. The keys
// work as in a dialog: Tab and Shift+Tab move the focus between the
// enabled buttons, Enter or Space presses the focused one, Alt and a
// button's underlined letter presses that one, and Escape sends IDCANCEL
// to the frame.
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
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Presses the enabled control whose mnemonic is ch, or, when several
    // enabled ones share it, moves the focus on to the next of them. TRUE
    // when ch is a mnemonic of the bar (a disabled control's too: the key
    // is used up).
    // The command may end the bar: touch nothing of it after a press.
    BOOL PressMnemonic(UINT ch);
    // Moves the focus to the next (or previous) enabled control after
    // hFrom, round the end; from outside the bar (hFrom null or not one of
    // its controls) to the first (or last). FALSE when none can take it.
    BOOL FocusNextControl(HWND hFrom, BOOL bPrevious);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
    BOOL IsTabStop(HWND hControl) const;
    void PressControl(HWND hControl);
    void FocusControl(HWND hControl);
    SIZE m_sizeDefault = {0, 0};
};
