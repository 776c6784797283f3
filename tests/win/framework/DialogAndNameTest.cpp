// Modal dialogs from templates, and the application's name.
#include <gtest/gtest.h>

#include "framework/win/CDialog.h"
#include "framework/win/CFrameWnd.h"
#include "tests/win/framework/FrameworkTestApp.h"

namespace {

const UINT WM_CHECK_PLACEMENT = WM_APP + 1;

// Records its rectangle once it is placed, then ends itself with a code.
class CPlacedDialog : public CDialog {
public:
    CPlacedDialog(UINT id, int endWith) : CDialog(id), m_endWith(endWith) {}
    BOOL OnInitDialog() override {
        // Posted rather than sent, so it is handled only after this function returns. Returning
        // TRUE lets the dialog manager give the focus to the default control, which
        // OnCheckPlacement then examines.
        PostMessage(WM_CHECK_PLACEMENT);
        return TRUE;
    }
    LRESULT OnCheckPlacement(WPARAM, LPARAM) {
        GetWindowRect(&placed);
        focusWasOnOk = ::GetFocus() == ::GetDlgItem(m_hWnd, IDOK);
        // Both endings are posted too, so this handler returns before the dialog starts to close.
        if (m_endWith == IDCANCEL)
            PostMessage(WM_COMMAND, IDCANCEL);  // as Escape or the close box
        else
            PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                        reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDOK)));
        return 0;
    }
    // Kept in the object because the test reads them after DoModal, when the window no longer
    // exists.
    RECT placed = {};
    bool focusWasOnOk = false;
    int m_endWith;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPlacedDialog, CDialog)
    ON_MESSAGE(WM_CHECK_PLACEMENT, OnCheckPlacement)
END_MESSAGE_MAP()

TEST(Dialog, ModalDialogIsCentredOverTheMainWindowAndEnds) {
    CFrameworkTestApp app;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(500));
    app.m_pMainWnd = frame;
    frame->MoveWindow(RECT{100, 80, 700, 480});
    frame->ShowWindow(SW_SHOW);
    // A new dialog for each ending, so no rectangle or focus flag carries over from the previous
    // round.
    for (int ending : {IDOK, IDCANCEL}) {
        CPlacedDialog dlg(100 /* the About box */, ending);
        EXPECT_EQ(dlg.DoModal(), ending);
        // The frame spans 100 to 700 across and 80 to 480 down, so its centre is (800 / 2, 560 /
        // 2) = (400, 280).
        EXPECT_EQ((dlg.placed.left + dlg.placed.right) / 2, 400);
        EXPECT_EQ((dlg.placed.top + dlg.placed.bottom) / 2, 280);
        EXPECT_TRUE(dlg.focusWasOnOk);
        EXPECT_EQ(dlg.m_hWnd, nullptr);
    }
    EXPECT_TRUE(frame->IsWindowEnabled());  // the owner is enabled again
    frame->DestroyWindow();
    PumpMessages();
}

TEST(Dialog, MissingTemplateFailsWithMinusOne) {
    CFrameworkTestApp app;
    // No template has this id; -1 differs from both IDOK and IDCANCEL.
    CDialog dlg(4242);
    EXPECT_EQ(dlg.DoModal(), -1);
}

TEST(ApplicationName, ComesFromTheStringTable) {
    // With a null name, start-up has to find one itself.
    CWinApp app(nullptr);
    AfxWinInit(&app, GetModuleHandleA(nullptr), const_cast<char*>(""),
               SW_SHOWNORMAL);
    EXPECT_STREQ(app.m_pszAppName, "korvex");
}

}  // namespace
