// The program's own application, document template, frame, document and
// view, started as the program starts them, for a benchmark under Wine.
#pragma once

#include <windows.h>

#include "app/CMainFrame.h"
#include "bench/WinBenchSupport.h"
#include "docview/CKorvexDoc.h"
#include "docview/CKorvexView.h"
#include "framework/win/CDocManager.h"
#include "framework/win/CSingleDocTemplate.h"
#include "framework/win/CWinApp.h"
#include "res/resource.h"

// The frame with a new document, shown at the top left at width x height
// and its first messages pumped; nullptr when it could not be made.
inline CFrameWnd* StartProgramFrame(HINSTANCE hInstance, int width, int height) {
    static CWinApp app("korvex");
    AfxWinInit(&app, hInstance, const_cast<char*>(""), SW_SHOWNORMAL);
    app.AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CKorvexDoc),
                                              RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CKorvexView)));
    app.OnFileNew();
    auto* frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
    if (!frame) return nullptr;
    SetWindowPos(frame->m_hWnd, HWND_TOP, 0, 0, width, height, SWP_SHOWWINDOW);
    Pump();
    return frame;
}
