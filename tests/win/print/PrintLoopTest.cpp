// The print loop on the test queue's PDF printer, as a direct print: which
// pages reach OnPrint for a page count and range, what lands in the queue,
// and the DC OnDraw gets: the printer's, in its own dots, unscaled.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/res/FrameworkIds.h"
#include "framework/win/CWaitCursor.h"
#include "framework/win/CPrintDialog.h"
#include "framework/win/CPrinterChoice.h"
#include "framework/win/HandleOwners.h"
#include "tests/win/print/PrintTestSupport.h"

namespace {

// Joins the page numbers with commas, adding the comma once the text is no longer empty: pages 1,
// 2 and 3 give "1,2,3". No pages give "", which is what a row expects when nothing may reach
// OnPrint.
std::string Pages(const std::vector<CPrintedPage>& pages) {
    std::string out;
    for (const CPrintedPage& p : pages)
        out += (out.empty() ? "" : ",") + std::to_string(p.page);
    return out;
}

}  // namespace

TEST(PrintLoop, PagesPrintedForCountAndRange) {
    // Stops the test when there is neither a PDF to list nor a folder named in the environment. An
    // empty folder is fine as long as the variable is set, since a fresh queue has printed nothing
    // yet.
    ASSERT_FALSE(PdfFiles().empty() && !getenv("KORVEX_PDF_DIR"))
        << "no print queue folder";
    // Zero stands for "not given" in maxPage, from and to. With no count told the document has one
    // page, so a range of 1 to 3 prints page 1 alone, and a range of 2 to 9 prints nothing and
    // must not leave an empty job behind.
    struct Case {
        const char* name;
        UINT maxPage, from, to;
        const char* pages;   // reaching OnPrint
        int pdfPages;        // of the one job; 0: no job at all
    };
    const Case cases[] = {
        {"count not told", 0, 0, 0, "1", 1},
        {"count not told, from page 2", 0, 2, 9, "", 0},
        {"count not told, page 1 to 3", 0, 1, 3, "1", 1},
        {"three pages", 3, 0, 0, "1,2,3", 3},
        {"three pages, 2 to 3", 3, 2, 3, "2,3", 2},
    };
    CPrintTestApp& app = App();
    SetSomeShapes();
    for (const Case& c : cases) {
        // The recording view keeps its settings and its pages in statics, which outlive a row.
        // They are set before the command, because the print runs from them and adds to s_pages.
        CRecordingView::s_maxPage = c.maxPage;
        CRecordingView::s_fromPage = c.from;
        CRecordingView::s_toPage = c.to;
        CRecordingView::s_pages.clear();
        app.m_boxes.clear();
        // The folder keeps the files of earlier jobs, so this row's job is found by comparing with
        // a list taken before the command.
        std::vector<std::string> before = PdfFiles();
        app.Command(ID_FILE_PRINT_DIRECT);
        EXPECT_EQ(Pages(CRecordingView::s_pages), c.pages) << c.name;
        // The message after << is evaluated only when the check fails, so m_boxes[0] is not read
        // while the list is empty.
        EXPECT_TRUE(app.m_boxes.empty()) << c.name << ": " << app.m_boxes[0];
        std::vector<std::string> fresh = NewPdfFiles(before);
        if (!c.pdfPages) {
            EXPECT_TRUE(fresh.empty()) << c.name << ": a job was sent";
            continue;
        }
        // Must stop the test on a mismatch: fresh[0] on the next line exists only if a file
        // arrived.
        ASSERT_EQ(fresh.size(), 1u) << c.name;
        EXPECT_EQ(PdfPageCount(fresh[0]), c.pdfPages) << c.name;
    }
    // The statics are shared with the tests that follow, and the next one expects exactly one
    // page.
    CRecordingView::s_maxPage = CRecordingView::s_fromPage = 0;
}

TEST(PrintLoop, OnPrintDrawsInPrinterDotsFromThePrintableArea) {
    CPrintTestApp& app = App();
    // A separate printer DC gives the numbers to compare with, so the expected size comes from the
    // default printer itself and not from the DC under test.
    CPrintDialog printer(FALSE);
    ASSERT_TRUE(printer.GetDefaults());
    ASSERT_NE(printer.CreatePrinterDC(), nullptr);
    int horz = GetDeviceCaps(printer.GetPrinterDC(), HORZRES);
    int vert = GetDeviceCaps(printer.GetPrinterDC(), VERTRES);
    ASSERT_GT(horz, 1000);

    CRecordingView::s_pages.clear();
    std::vector<std::string> before = PdfFiles();
    app.Command(ID_FILE_PRINT_DIRECT);
    ASSERT_EQ(CRecordingView::s_pages.size(), 1u);
    const CPrintedPage& page = CRecordingView::s_pages[0];
    EXPECT_TRUE(page.printing);
    // In MM_TEXT one logical unit is one dot. With the origin at 0,0, the start of the printable
    // area, the far corner therefore equals HORZRES by VERTRES; any scaling or shift by the
    // paper's margin would show in these four values.
    EXPECT_EQ(page.mapMode, MM_TEXT);
    EXPECT_EQ(page.horzRes, horz);
    EXPECT_EQ(page.vertRes, vert);
    EXPECT_EQ(page.origin.x, 0);
    EXPECT_EQ(page.origin.y, 0);
    EXPECT_EQ(page.corner.x, horz) << "unscaled";
    EXPECT_EQ(page.corner.y, vert) << "unscaled";
    EXPECT_EQ(NewPdfFiles(before).size(), 1u);
}

// A printer that can't be opened: the framework's message, nothing printed.
TEST(PrintLoop, PrinterThatCannotBeOpenedIsReported) {
    CPrintTestApp& app = App();
    // The program object is shared by the tests, so its printer choice is moved aside here and put
    // back at the end.
    CPrinterChoice saved = std::move(app.GetPrinterChoice());
    // Three strings, each ended by a NUL: the driver takes 9 bytes, the device 16 and the port 6.
    // The literal's own final NUL is copied too, which makes 32 bytes after the header.
    const char names[] = "winspool\0No Such Printer\0LPT9:\0";
    HGLOBAL hNames = GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVNAMES) + sizeof names);
    auto* dn = static_cast<DEVNAMES*>(GlobalLock(hNames));
    // The offsets count characters from the start of the DEVNAMES block; in the ANSI form a
    // character is a byte. The header is 8 bytes, so the strings start at 8, 17 and 33. Changing a
    // name means changing the offsets after it.
    dn->wDriverOffset = sizeof(DEVNAMES);
    dn->wDeviceOffset = sizeof(DEVNAMES) + 9;
    dn->wOutputOffset = sizeof(DEVNAMES) + 9 + 16;
    dn->wDefault = 0;
    memcpy(dn + 1, names, sizeof names);
    GlobalUnlock(hNames);
    app.GetPrinterChoice() = CPrinterChoice(GlobalMemory(), GlobalMemory(hNames));

    // Preview needs the printer's DC as much as a print does, so both commands must give the same
    // message, once, and leave the view in place.
    for (UINT command : {ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW}) {
        app.m_boxes.clear();
        CRecordingView::s_pages.clear();
        app.Command(command);
        ASSERT_EQ(app.m_boxes.size(), 1u) << command;
        EXPECT_EQ(app.m_boxes[0], "The print job could not be started.");
        EXPECT_TRUE(CRecordingView::s_pages.empty());
        EXPECT_FALSE(app.Frame()->m_bInPreview);
        EXPECT_EQ(app.Frame()->GetActiveView(), app.View());
    }
    app.GetPrinterChoice() = std::move(saved);
}

namespace {

// Takes the user's default printer away for a while (and gives it back).
class CNoDefaultPrinter {
public:
    CNoDefaultPrinter() {
        RegOpenKeyExA(HKEY_CURRENT_USER,
                      "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows",
                      0, KEY_READ | KEY_WRITE, m_key.Receive());
        DWORD size = sizeof m_device;
        // m_had is set only if the key opened and the whole value fitted in the buffer. A longer
        // value makes the query fail, and then nothing is deleted that could not be put back.
        m_had = m_key && RegQueryValueExA(m_key.Get(), "Device", nullptr, nullptr,
                                          reinterpret_cast<BYTE*>(m_device),
                                          &size) == ERROR_SUCCESS;
        if (m_had) RegDeleteValueA(m_key.Get(), "Device");
    }
    // This body runs before m_key is destroyed, so the key is still open for writing. The length
    // includes the final NUL, as REG_SZ data should.
    ~CNoDefaultPrinter() {
        if (m_had)
            RegSetValueExA(m_key.Get(), "Device", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(m_device),
                           DWORD(strlen(m_device) + 1));
    }
    bool Taken() const { return m_had; }

private:
    RegistryKey m_key;
    bool m_had = false;
    char m_device[512] = "";
};

}  // namespace

// No printer to print on: the framework's message, for a print and for a
// preview alike, and nothing changes.
TEST(PrintLoop, NoPrinterIsReported) {
    CPrintTestApp& app = App();
    // No Print Setup choice.
    CPrinterChoice saved = std::move(app.GetPrinterChoice());
    {
        // The inner block limits how long the printer is gone, and the destructor gives it back
        // even when an ASSERT returns from the test early.
        CNoDefaultPrinter none;
        ASSERT_TRUE(none.Taken()) << "the test queue is not the default printer";
        for (UINT command : {ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW}) {
            app.m_boxes.clear();
            CRecordingView::s_pages.clear();
            app.Command(command);
            ASSERT_EQ(app.m_boxes.size(), 1u) << command;
            EXPECT_EQ(app.m_boxes[0],
                      "No printer is installed. Add a printer to Windows, then "
                      "try again.");
            EXPECT_TRUE(CRecordingView::s_pages.empty());
            EXPECT_FALSE(app.Frame()->m_bInPreview);
        }
    }
    app.GetPrinterChoice() = std::move(saved);
}

namespace {

// Knows the dialog by its page number control, not by title or class. Returning TRUE goes on to
// the next window; FALSE ends the search with the handle stored through out.
BOOL CALLBACK FindPrintingDialog(HWND h, LPARAM out) {
    if (!GetDlgItem(h, AFX_IDC_PRINT_PAGENUM)) return TRUE;
    *reinterpret_cast<HWND*>(out) = h;
    return FALSE;
}

// The printing dialog of this process, if one is up.
HWND PrintingDialog() {
    HWND found = nullptr;
    // Looks at the windows of the calling thread, so it has to run on the thread that created the
    // dialog. If none matches, found stays null.
    EnumThreadWindows(GetCurrentThreadId(), &FindPrintingDialog,
                      reinterpret_cast<LPARAM>(&found));
    return found;
}

// Gives "" if the dialog has no such item, and cuts texts longer than 255 characters.
std::string ItemText(HWND dlg, int id) {
    char text[256] = "";
    GetDlgItemTextA(dlg, id, text, sizeof text);
    return text;
}

}  // namespace

// While the job is sent: the dialog with its lines over a disabled main
// window, and the hourglass; afterwards the window is back as it was.
TEST(PrintLoop, PrintingDialogWhileTheJobIsSent) {
    CPrintTestApp& app = App();
    SetSomeShapes();
    app.m_boxes.clear();
    CPrintDialog printer(FALSE);
    ASSERT_TRUE(printer.GetDefaults());
    std::string expectedPrinter = std::string(printer.GetDeviceName()) + " on " +
                                  std::string(printer.GetPortName());
    // The dialog exists only during the job, so the callback notes what it sees here and the
    // checks come after the command. The defaults make those checks fail if the callback never ran
    // or found no dialog.
    struct Seen {
        bool dialog = false, visible = false, mainDisabled = false, waiting = false;
        std::string caption, doc, printer, page;
    } seen;
    CRecordingView::s_whilePrinting = [&] {
        HWND dlg = PrintingDialog();
        seen.dialog = dlg != nullptr;
        if (!dlg) return;
        char caption[64] = "";
        GetWindowTextA(dlg, caption, sizeof caption);
        seen.caption = caption;
        seen.visible = IsWindowVisible(dlg) != FALSE;
        seen.doc = ItemText(dlg, AFX_IDC_PRINT_DOCNAME);
        seen.printer = ItemText(dlg, AFX_IDC_PRINT_PRINTERNAME);
        seen.page = ItemText(dlg, AFX_IDC_PRINT_PAGENUM);
        seen.mainDisabled = !IsWindowEnabled(app.Frame()->m_hWnd);
        seen.waiting = CWaitCursor::IsWaiting() != FALSE;
    };
    std::vector<std::string> before = PdfFiles();
    app.Command(ID_FILE_PRINT_DIRECT);
    // The callback holds references to this test's locals, so it must be cleared before they go
    // out of scope.
    CRecordingView::s_whilePrinting = nullptr;
    EXPECT_TRUE(seen.dialog);
    EXPECT_TRUE(seen.visible);
    EXPECT_EQ(seen.caption, "korvex");
    EXPECT_EQ(seen.doc, "Untitled");
    EXPECT_EQ(seen.printer, expectedPrinter);
    EXPECT_EQ(seen.page, "Page 1");
    EXPECT_TRUE(seen.mainDisabled);
    EXPECT_TRUE(seen.waiting) << "the hourglass while printing";
    EXPECT_EQ(PrintingDialog(), nullptr) << "the dialog stays up";
    EXPECT_TRUE(IsWindowEnabled(app.Frame()->m_hWnd));
    EXPECT_FALSE(CWaitCursor::IsWaiting());
    EXPECT_EQ(NewPdfFiles(before).size(), 1u);
    EXPECT_TRUE(app.m_boxes.empty());
}

// Cancel pressed while the page is drawn: the job is aborted, nothing
// reaches the queue, and there is nothing to report.
TEST(PrintLoop, CancelAbortsTheJob) {
    CPrintTestApp& app = App();
    SetSomeShapes();
    app.m_boxes.clear();
    CRecordingView::s_whilePrinting = [] {
        // The click is posted, not sent: it waits in the queue while the page is drawn, and takes
        // effect when the print loop next handles messages.
        if (HWND dlg = PrintingDialog())
            PostMessageA(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
    };
    std::vector<std::string> before = PdfFiles();
    app.Command(ID_FILE_PRINT_DIRECT);
    CRecordingView::s_whilePrinting = nullptr;
    EXPECT_EQ(CRecordingView::s_pages.size() > 0, true);
    EXPECT_TRUE(NewPdfFiles(before).empty()) << "a cancelled job was sent";
    EXPECT_TRUE(app.m_boxes.empty()) << app.m_boxes[0];
    EXPECT_EQ(PrintingDialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(app.Frame()->m_hWnd));
}
