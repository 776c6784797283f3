// How a window object ends (run under Wine): PostNcDestroy runs exactly
// once for every window an object had, and once for every creation that
// failed, at whatever stage it failed; an object that belongs to its window
// is deleted there and nowhere else, so its creator never frees it; an
// object that does not is left whole.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "framework/win/CDialog.h"
#include "framework/win/CDocument.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CSingleDocTemplate.h"
#include "framework/win/CView.h"
#include "res/resource.h"
#include "tests/win/framework/FrameworkTestApp.h"

namespace {

// A hook installed before the framework's own, so that it is asked after
// the framework's has bound the window: it can veto a creation at the last
// moment, as another program's hook could.
bool g_vetoNext = false;
// The handle that the hook refused, kept until Make collects it.
HWND g_vetoed = nullptr;
HHOOK g_vetoHook = nullptr;
// A nonzero result for HCBT_CREATEWND makes Windows destroy the window and the creation call
// return null. The flag is cleared before that, so one arming vetoes one window and leaves later
// ones alone.
LRESULT CALLBACK VetoHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && g_vetoNext) {
        g_vetoNext = false;
        g_vetoed = reinterpret_cast<HWND>(wParam);
        return 1;
    }
    return CallNextHookEx(g_vetoHook, code, wParam, lParam);
}
// The initialiser runs before any test body. Windows calls the newest hook of a chain first, so a
// hook installed this early is asked after those added later. The result is kept for a test to
// assert, because a missing hook would make the veto row meaningless.
const bool g_vetoInstalled = [] {
    g_vetoHook = SetWindowsHookExA(WH_CBT, &VetoHook, nullptr,
                                   GetCurrentThreadId());
    return g_vetoHook != nullptr;
}();

enum class Fail { None, PreCreate, UnknownClass, Veto, NcCreate, Create };

// Kept outside the window objects, because an object that deletes itself can't be asked for its
// counts afterwards.
struct Counts {
    int ends = 0;     // PostNcDestroy calls
    int deletes = 0;  // destructor calls
    // The last window made for the object, or null if creation failed before there was one.
    HWND window = nullptr;
};
Counts g_counts;

// A window object with the failure it is told to have.
template <bool kBelongsToWindow>
class CTestWnd : public CWnd {
public:
    explicit CTestWnd(Fail fail) : m_fail(fail) {}
    ~CTestWnd() override { ++g_counts.deletes; }
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override {
        if (m_fail == Fail::PreCreate) return FALSE;
        return CWnd::PreCreateWindow(cs);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Recorded before the failure below can return, so that the tests can look up the handle
        // of a window that is already gone. A vetoed window never gets this message; its handle
        // comes through g_vetoed.
        if (message == WM_NCCREATE) g_counts.window = m_hWnd;
        if (message == WM_NCCREATE && m_fail == Fail::NcCreate) return FALSE;
        if (message == WM_CREATE && m_fail == Fail::Create) return -1;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // When creation fails, a COwnedWnd has already deleted itself by the time CreateEx returns.
    // After that call only locals and globals may be used, so m_fail is read before it and never
    // after.
    BOOL Make() {
        RECT r = {0, 0, 50, 50};
        g_vetoNext = m_fail == Fail::Veto;
        BOOL made = CreateEx(0, m_fail == Fail::UnknownClass ? "NoSuchClass" : nullptr,
                             "end test", WS_POPUP, r, nullptr, 0);
        // Disarms the hook in case creation ended before reaching it; otherwise the next window
        // made on this thread would be refused.
        g_vetoNext = false;
        // The exchange also clears g_vetoed, so a later Make can't report this handle as its own.
        if (g_vetoed) g_counts.window = std::exchange(g_vetoed, nullptr);
        return made;
    }

protected:
    void PostNcDestroy() override {
        ++g_counts.ends;
        // Must stay the last statement, since no member can be used once the object is deleted.
        if (kBelongsToWindow) delete this;
    }

private:
    Fail m_fail;
};
using COwnedWnd = CTestWnd<true>;
using CMemberWnd = CTestWnd<false>;

struct FailureRow {
    const char* what;
    Fail fail;
    bool windowMade;  // a window was made (and destroyed again)
};
// Ordered by how far creation gets. The first two rows stop before a window exists; the other
// three have one that Windows destroys again.
const FailureRow kFailures[] = {
    {"PreCreateWindow fails", Fail::PreCreate, false},
    {"the window class does not exist", Fail::UnknownClass, false},
    {"another hook vetoes the window", Fail::Veto, true},
    {"WM_NCCREATE fails", Fail::NcCreate, true},
    {"WM_CREATE fails", Fail::Create, true},
};

TEST(WindowEnd, AFailedCreationEndsAnObjectOfItsWindowOnceAndFreesIt) {
    ASSERT_TRUE(g_vetoInstalled);
    for (const FailureRow& row : kFailures) {
        SCOPED_TRACE(row.what);
        g_counts = {};
        // Dangling once Make has failed, so everything after that is checked through g_counts.
        auto* wnd = new COwnedWnd(row.fail);
        EXPECT_FALSE(wnd->Make());
        // The creator does not free it: it is gone.
        EXPECT_EQ(g_counts.ends, 1);
        EXPECT_EQ(g_counts.deletes, 1);
        EXPECT_EQ(g_counts.window != nullptr, row.windowMade);
        if (g_counts.window) {
            // The handle map must have dropped the entry, or a later window given the same handle
            // value would find a deleted object.
            EXPECT_EQ(CWnd::FromHandlePermanent(g_counts.window), nullptr);
        }
    }
}

TEST(WindowEnd, AFailedCreationEndsAMemberObjectOnceAndLeavesItWhole) {
    for (const FailureRow& row : kFailures) {
        SCOPED_TRACE(row.what);
        g_counts = {};
        // Lives on the stack, so its destructor runs at the end of the iteration, after deletes
        // was compared with 0. The reset at the top of the next row discards that count.
        CMemberWnd wnd(row.fail);
        EXPECT_FALSE(wnd.Make());
        EXPECT_EQ(g_counts.ends, 1);
        EXPECT_EQ(g_counts.deletes, 0);
        EXPECT_EQ(wnd.m_hWnd, nullptr);
        if (g_counts.window) {
            EXPECT_EQ(CWnd::FromHandlePermanent(g_counts.window), nullptr);
        }
    }
    // And a member that was made ends once when its window does.
    g_counts = {};
    CMemberWnd made(Fail::None);
    ASSERT_TRUE(made.Make());
    EXPECT_EQ(g_counts.ends, 0);
    made.DestroyWindow();
    EXPECT_EQ(g_counts.ends, 1);
    EXPECT_EQ(made.m_hWnd, nullptr);
}

TEST(WindowEnd, AWindowThatWasMadeEndsItsObjectOnceWhenItIsDestroyed) {
    g_counts = {};
    auto* wnd = new COwnedWnd(Fail::None);
    ASSERT_TRUE(wnd->Make());
    // Copied because wnd is deleted by the DestroyWindow call below, while the handle is still
    // needed for the last lookup.
    HWND hWnd = wnd->m_hWnd;
    EXPECT_EQ(g_counts.ends, 0);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), wnd);
    // This is the Windows function, not the member, so the object learns of the end only through
    // the window's messages.
    DestroyWindow(hWnd);
    EXPECT_EQ(g_counts.ends, 1);
    EXPECT_EQ(g_counts.deletes, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

// ---- the framework's own classes --------------------------------------------

int g_frameEnds = 0, g_frameDeletes = 0, g_viewEnds = 0, g_viewDeletes = 0;

class CPlainDoc : public CDocument {
    DECLARE_DYNCREATE(CPlainDoc)
};
IMPLEMENT_DYNCREATE(CPlainDoc, CDocument)

class CCountedFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CCountedFrame)
public:
    ~CCountedFrame() override { ++g_frameDeletes; }
protected:
    void PostNcDestroy() override {
        // Counted before the base call, which may delete the object.
        ++g_frameEnds;
        CFrameWnd::PostNcDestroy();
    }
};
IMPLEMENT_DYNCREATE(CCountedFrame, CFrameWnd)

class CCountedView : public CView {
    DECLARE_DYNCREATE(CCountedView)
public:
    // Static because the template makes the view from its runtime class, which leaves no way to
    // pass a constructor argument.
    static Fail s_fail;
    ~CCountedView() override { ++g_viewDeletes; }
    void OnDraw(CDC*) override {}
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override {
        if (s_fail == Fail::PreCreate) return FALSE;
        return CView::PreCreateWindow(cs);
    }
protected:
    void PostNcDestroy() override {
        ++g_viewEnds;
        CView::PostNcDestroy();
    }
    // Reached through the ON_WM_CREATE entry of the message map, not as a virtual override.
    int OnCreate(LPCREATESTRUCTA lpcs) {
        if (s_fail == Fail::Create) return -1;
        return CView::OnCreate(lpcs);
    }
    DECLARE_MESSAGE_MAP()
};
Fail CCountedView::s_fail = Fail::None;
IMPLEMENT_DYNCREATE(CCountedView, CView)
BEGIN_MESSAGE_MAP(CCountedView, CView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(WindowEnd, AFrameAndItsViewEachEndOnceWhateverFails) {
    struct Row {
        const char* what;
        Fail viewFails;
        bool opens;
    };
    const Row rows[] = {
        {"nothing fails", Fail::None, true},
        {"the view's PreCreateWindow fails", Fail::PreCreate, false},
        {"the view's WM_CREATE fails", Fail::Create, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        g_frameEnds = g_frameDeletes = g_viewEnds = g_viewDeletes = 0;
        CCountedView::s_fail = row.viewFails;
        {
            // The inner scope ends the application before the counts are checked, so an object
            // freed only by its destructor is counted, and so is one freed twice.
            CFrameworkTestApp app;
            app.AddDocTemplate(new CSingleDocTemplate(
                500, RUNTIME_CLASS(CPlainDoc), RUNTIME_CLASS(CCountedFrame),
                RUNTIME_CLASS(CCountedView)));
            CDocument* doc = app.OpenDocumentFile(nullptr);
            EXPECT_EQ(doc != nullptr, row.opens);
            // Only a successful open should leave a main window; in the failing rows the frame
            // must already have ended by itself.
            if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
            PumpMessages();
        }
        EXPECT_EQ(g_frameEnds, 1);
        EXPECT_EQ(g_frameDeletes, 1);
        // Holds even for the PreCreateWindow row, where the view never had a window: a failed
        // creation ends the object just as a destroyed window does.
        EXPECT_EQ(g_viewEnds, 1);
        EXPECT_EQ(g_viewDeletes, 1);
    }
    // The setting outlives this test, so it is put back for views made later.
    CCountedView::s_fail = Fail::None;
}

class CCountedDialog : public CDialog {
public:
    explicit CCountedDialog(UINT nIDTemplate) : CDialog(nIDTemplate) {}
    BOOL OnInitDialog() override {
        // Ends the dialog while it is still being initialised, so DoModal returns IDOK without any
        // input.
        EndDialog(IDOK);
        return TRUE;
    }
    // Can be a plain member, since PostNcDestroy doesn't delete the object here and the test still
    // owns it after DoModal.
    int ends = 0;
protected:
    void PostNcDestroy() override { ++ends; }
};

TEST(WindowEnd, AModalDialogEndsOnceWhetherOrNotItCouldBeMade) {
    // Relies on there being no dialog template with this number, so the dialog window can't be
    // made.
    CCountedDialog missing(9999);
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_EQ(missing.ends, 1);
    CCountedDialog about(IDD_ABOUT);
    EXPECT_EQ(about.DoModal(), IDOK);
    EXPECT_EQ(about.ends, 1);
    EXPECT_EQ(about.m_hWnd, nullptr);
}

}  // namespace
