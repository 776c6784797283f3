// What one print or print preview knows about itself: its dialog (and with
// it the printer DC), the page range, the page being printed, and whether
// to go on. The view's printing functions read and set it.
#pragma once

#include <windows.h>

#include <memory>

#include "framework/core/CString.h"
#include "framework/win/CPrintDialog.h"

class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    // The document's pages. A maximum of 0xFFFF means "not known": then
    // OnPrepareDC lets page 1 alone be printed.
    void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = (WORD)nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = (WORD)nMaxPage; }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    // The pages asked for in the print dialog (all of them without one).
    UINT GetFromPage() const { return (UINT)m_pPD->GetFromPage(); }
    UINT GetToPage() const { return (UINT)m_pPD->GetToPage(); }

    std::unique_ptr<CPrintDialog> m_pPD;
    BOOL m_bDirect = FALSE;        // no print dialog (direct print)
    BOOL m_bPreview = FALSE;       // drawing a print preview
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;   // pages side by side in the preview
    void* m_lpUserData = nullptr;
    // The printable area of the page, in the printer's logical units.
    RECT m_rectDraw = {0, 0, 0, 0};
    // "Page %u\nPages %u-%u": the preview's page line for one and two pages.
    CString m_strPageDesc;
    // The printer a direct print goes to when it is not the application's
    // (named on the command line).
    BOOL m_bPrintToNamed = FALSE;
    CString m_strPrintToDevice;
    CString m_strPrintToDriver;
    CString m_strPrintToPort;
};
