// The time from View > Shapes... until the "Visible Status" dialog is up
// and idle (its first timer tick after it is shown, which comes only once
// its paint is done), for documents of 100,000 and 1,000,000 shapes, in the
// program's own frame, document and view. The names come in two orders:
//   shuffled  distinct names in random order, a few of them repeated;
//   sorted    names in ascending order, as a numbered import gives them.
// Next to it, in the same run: the floor of any fill, the same names
// appended to a plain unsorted list box, its storage reserved as the check
// list reserves it and its redraw off. Goals: up in at most 0.5 s with 100,000 shapes and at most
// 5 s with 1,000,000. Prints the figures; exit code 1 when a goal is missed.
//
// Usage: bench_checklist [largest count]
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchProgramFrame.h"
#include "bench/WinBenchSupport.h"
#include "docview/CKorvexDoc.h"
#include "docview/CKorvexView.h"

namespace {

std::vector<std::string> Names(int count, bool shuffled) {
    std::vector<std::string> names;
    names.reserve(count);
    char text[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "section %07d", i);
        names.push_back(text);
    }
    if (shuffled) {
        uint32_t s = 12345;
        for (int i = count - 1; i > 0; --i) {
            s = s * 1664525u + 1013904223u;
            std::swap(names[i], names[(s >> 8) % uint32_t(i + 1)]);
        }
        for (int i = 0; i < count; i += 97) names[i] = names[(i * 7) % count];
    }
    return names;
}

// The dialog's time to come up, measured by a timer that runs through the
// modal loop and ends the dialog as soon as it sees it.
struct UpTimer {
    static double s_seenAt;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        HWND dialog = FindWindowA(nullptr, "Visible Status");
        if (!dialog || !IsWindowVisible(dialog) || s_seenAt > 0) return;
        s_seenAt = Now();
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    static double Measure(HWND mainWnd) {
        s_seenAt = 0;
        UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &Tick);
        double t0 = Now();
        SendMessageA(mainWnd, WM_COMMAND, ID_VIEW_SHAPES, 0);
        KillTimer(nullptr, timer);
        Pump();
        return s_seenAt > 0 ? s_seenAt - t0 : -1;
    }
};
double UpTimer::s_seenAt = 0;

// The same names appended to a plain list box, redraw off, storage
// reserved at the start and again at 65,536 items (Wine keeps a reservation
// only once the list's array is large).
double PlainFill(HWND parent, const std::vector<std::string>& names) {
    HWND list = CreateWindowExA(0, "LISTBOX", nullptr,
                                WS_CHILD | WS_VISIBLE | LBS_HASSTRINGS, 0, 0,
                                200, 200, parent, nullptr, nullptr, nullptr);
    double t0 = Now();
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (size_t i = 0; i < names.size(); ++i) {
        if (i == 0 || i == 65536)
            SendMessageA(list, LB_INITSTORAGE, names.size() - i,
                         (names.size() - i) * 32);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)names[i].c_str());
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    UpdateWindow(list);
    double took = Now() - t0;
    DestroyWindow(list);
    return took;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    int largest = __argc > 1 ? std::max(1, atoi(__argv[1])) : 1000000;
    CFrameWnd* frame = StartProgramFrame(hInstance, 800, 600);
    if (!frame) return 2;
    auto* doc = static_cast<CKorvexDoc*>(frame->GetActiveDocument());

    bool ok = true;
    for (int count : {100000, 1000000}) {
        if (count > largest) break;
        const double goal = count <= 100000 ? 500 : 5000;
        for (bool shuffled : {true, false}) {
            std::vector<std::string> names = Names(count, shuffled);
            doc->m_shapes.RemoveAll();
            for (size_t i = 0; i < names.size(); ++i) {
                CShape shape;
                shape.m_name = names[i].c_str();
                shape.m_visible = i % 3 != 0;
                doc->m_shapes.Add(shape);
            }
            double floor = PlainFill(frame->m_hWnd, names);
            double up = UpTimer::Measure(frame->m_hWnd);
            bool met = up >= 0 && up <= goal;
            ok = ok && met;
            std::printf(
                "checklist %-8s %7d shapes: dialog up in %8.1f ms (goal <= "
                "%.0f ms: %s) | plain list fill %8.1f ms | up/fill %.2f\n",
                shuffled ? "shuffled" : "sorted", count, up, goal,
                met ? "met" : "MISSED", floor, up / floor);
            std::fflush(stdout);
        }
    }
    doc->m_shapes.RemoveAll();
    DestroyWindow(frame->m_hWnd);
    Pump();
    return ok ? 0 : 1;
}
