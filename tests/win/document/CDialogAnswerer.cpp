/*
 * Works through a queue of expected windows while a modal dialog holds the calling thread.
 * FileDialog and Box queue the steps beforehand; a 50 ms timer then calls Poll, which tries only
 * the front step and drops it once answered. If the front step finds no window in time, GiveUp
 * notes what is on screen, empties the queue and cancels the dialogs. The timer, the enumerations
 * and the dialogs share one thread, so no state needs a lock.
 */
#include "tests/win/document/CDialogAnswerer.h"

#include <dlgs.h>

#include <algorithm>

// A timer callback gets no user pointer, so OnTimer finds its object here. The answerer
// constructed last is the one that is polled.
CDialogAnswerer* CDialogAnswerer::s_active = nullptr;

namespace {

// Counted from construction or from the last step taken, not from the moment a step is queued.
const DWORD kGiveUpAfterMs = 8000;

// Text beyond 1023 characters is cut off. The buffer starts empty, so a failed call gives an empty
// string.
std::string TextOf(HWND hwnd) {
    char text[1024] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// "#32770" is the system's class for dialogs. Message boxes and file dialogs both have it, which
// is why IsMessageBox is needed to tell them apart.
bool IsDialogClass(HWND hwnd) {
    char cls[64] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    return strcmp(cls, "#32770") == 0;
}

// Carries the search into the enumeration callback and the result back out; found stays null when
// nothing matches.
struct FindData {
    std::string title;
    bool anyTitle;
    bool box;
    const std::vector<HWND>* skip;
    HWND found;
};

// A message box carries its text in a static control with id 0xFFFF; a
// file dialog has a file-type list.
bool IsMessageBox(HWND hwnd) { return GetDlgItem(hwnd, 0xFFFF) != nullptr; }

// Returning TRUE goes on to the next window. A dialog is disabled while a box it owns is up, so
// the enabled test keeps a file dialog step from matching underneath that box.
BOOL CALLBACK FindWindowOfThread(HWND hwnd, LPARAM lParam) {
    auto* data = reinterpret_cast<FindData*>(lParam);
    if (!IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd) ||
        !IsDialogClass(hwnd) ||
        (!data->anyTitle && TextOf(hwnd) != data->title) ||
        IsMessageBox(hwnd) != data->box)
        return TRUE;
    // The click on a box is only posted, so the box may still be up at the next tick. Without this
    // list a following Box step could take the same window again.
    if (std::find(data->skip->begin(), data->skip->end(), hwnd) !=
        data->skip->end())
        return TRUE;
    data->found = hwnd;
    return FALSE;
}

// Appends one entry per visible window, for example [#32770 "Save As" disabled].
BOOL CALLBACK DescribeWindowOfThread(HWND hwnd, LPARAM lParam) {
    if (!IsWindowVisible(hwnd)) return TRUE;
    char cls[64] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    auto* out = reinterpret_cast<std::string*>(lParam);
    *out += std::string(" [") + cls + " \"" + TextOf(hwnd) + "\"" +
            (IsWindowEnabled(hwnd) ? "" : " disabled") +
            (IsMessageBox(hwnd) ? " box: " + TextOf(GetDlgItem(hwnd, 0xFFFF))
                                : "") +
            "]";
    return TRUE;
}

BOOL CALLBACK CancelDialogsOfThread(HWND hwnd, LPARAM) {
    if (IsWindowVisible(hwnd) && IsDialogClass(hwnd))
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return TRUE;
}

// The file-name box: a combo box in newer dialogs, an edit in older ones.
HWND FileNameControl(HWND dlg) {
    HWND combo = GetDlgItem(dlg, cmb13);
    return combo ? combo : GetDlgItem(dlg, edt1);
}

// Posted, not sent: a sent click could raise a nested box inside the timer callback, before Poll
// has removed the current step.
void PressButton(HWND dlg, int id) {
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

CSeenFileDialog Describe(HWND dlg) {
    CSeenFileDialog seen;
    seen.title = TextOf(dlg);
    HWND types = GetDlgItem(dlg, cmb1);
    int n = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char item[512] = "";
        SendMessageA(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        seen.types.push_back(item);
    }
    // A zero-based index, or -1 when nothing is selected.
    seen.selectedType = static_cast<int>(SendMessageA(types, CB_GETCURSEL, 0, 0));
    HWND readOnly = GetDlgItem(dlg, chx1);
    // The control can exist but be hidden, so finding it is not enough.
    seen.readOnlyBoxVisible = readOnly && IsWindowVisible(readOnly);
    seen.fileName = TextOf(FileNameControl(dlg));
    return seen;
}

}  // namespace

CDialogAnswerer::CDialogAnswerer() {
    s_active = this;
    // Without a window the timer belongs to the calling thread, so the object must be created on
    // the thread that runs the dialogs. The system picks the id, and KillTimer needs that returned
    // value.
    m_timer = SetTimer(nullptr, 0, 50, OnTimer);
    m_started = GetTickCount();
}

CDialogAnswerer::~CDialogAnswerer() {
    KillTimer(nullptr, m_timer);
    // Leaves the pointer alone if a later answerer has taken it over.
    if (s_active == this) s_active = nullptr;
}

// title must not be null here; only Box accepts a null title.
void CDialogAnswerer::FileDialog(const char* title, const char* name) {
    m_steps.push_back({false, title, false, name ? name : "", name == nullptr,
                       0});
}

void CDialogAnswerer::Box(const char* title, int button) {
    m_steps.push_back({true, title ? title : "", title == nullptr, "", false,
                       button});
}

void CALLBACK CDialogAnswerer::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    // KillTimer does not remove a WM_TIMER already queued, so a late call can arrive after the
    // object is gone.
    if (s_active) s_active->Poll();
}

void CDialogAnswerer::Poll() {
    if (m_steps.empty()) return;
    if (TryStep(m_steps.front())) {
        m_steps.pop_front();
        m_started = GetTickCount();
    } else if (GetTickCount() - m_started > kGiveUpAfterMs) {
        GiveUp();
    }
}

// False means "not yet": the step stays in front and is tried again at the next tick.
bool CDialogAnswerer::TryStep(Step& step) {
    FindData data{step.title, step.anyTitle, step.box, &m_answered, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindWindowOfThread,
                      reinterpret_cast<LPARAM>(&data));
    HWND dlg = data.found;
    if (!dlg) return false;
    if (step.box) {
        m_boxTexts.push_back(TextOf(GetDlgItem(dlg, 0xFFFF)));
        PressButton(dlg, step.button);
    } else {
        // The dialog fills its lists once it is up; wait for them.
        if (!GetDlgItem(dlg, cmb1) || !FileNameControl(dlg)) return false;
        // Recorded before the name is typed, so fileName holds the dialog's own proposal.
        m_dialogs.push_back(Describe(dlg));
        if (step.cancel) {
            PressButton(dlg, IDCANCEL);
        } else {
            SetWindowTextA(FileNameControl(dlg), step.name.c_str());
            PressButton(dlg, IDOK);
        }
    }
    // A file dialog comes back after a box it raised: the same window may
    // be answered again, but a box is answered once.
    if (step.box) m_answered.push_back(dlg);
    return true;
}

// The order matters: the message reads the front step before the queue is cleared, and the windows
// are listed before they are told to cancel. m_failure then keeps Done false although no steps are
// left.
void CDialogAnswerer::GiveUp() {
    m_failure = (m_steps.front().box ? "no box " : "no file dialog ") +
                (m_steps.front().anyTitle ? "(any title)" : m_steps.front().title) +
                "; windows:";
    EnumThreadWindows(GetCurrentThreadId(), DescribeWindowOfThread,
                      reinterpret_cast<LPARAM>(&m_failure));
    m_steps.clear();
    EnumThreadWindows(GetCurrentThreadId(), CancelDialogsOfThread, 0);
}
