// The Wine test environment as win tests meet it: windows can be created
// and their texts read back, and the default printer is the PDF queue whose
// pages land as files in KORVEX_PDF_DIR; the queue tells a failed job and a
// stopped printer.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/win/HandleOwners.h"
#include "tests/win/harness/PrintQueue.h"

namespace {

// Returns at most 2047 characters, as the buffer also holds the terminator; longer text is cut.
// The buffer starts empty, so a failed call gives an empty string.
std::string windowText(HWND hwnd)
{
    char buf[2048] = "";
    GetWindowTextA(hwnd, buf, sizeof buf);
    return buf;
}

// Destroys its window at the end of the scope. Copying is deleted because two owners would destroy
// the same handle.
class OwnedWindow {
public:
    OwnedWindow(const char* cls, const char* text, DWORD style, HWND parent = nullptr)
        : m_hwnd(CreateWindowExA(0, cls, text, style, 10, 10, 300, 200, parent, nullptr,
                                 GetModuleHandleA(nullptr), nullptr))
    {
    }
    ~OwnedWindow()
    {
        if (m_hwnd)
            DestroyWindow(m_hwnd);
    }
    OwnedWindow(const OwnedWindow&) = delete;
    OwnedWindow& operator=(const OwnedWindow&) = delete;
    HWND get() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

TEST(WineEnvironment, WindowTextsRoundTrip)
{
    OwnedWindow frame("STATIC", "harness frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(frame.get(), nullptr);
    // Declared after its parent, so it is destroyed first; the other order would leave it holding
    // a handle that died with the frame.
    OwnedWindow edit("EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, frame.get());
    ASSERT_NE(edit.get(), nullptr);

    // Covers empty text, a control character, bytes above 0x7f that must survive the ANSI
    // conversion, and a length well within the buffer of windowText.
    const std::string cases[] = {"", "plain", "tab\there", "caf\xe9 \xe0 la cr\xe8me", std::string(1000, 'x')};
    for (const std::string& text : cases) {
        SCOPED_TRACE("text of length " + std::to_string(text.size()));
        ASSERT_TRUE(SetWindowTextA(edit.get(), text.c_str()));
        EXPECT_EQ(windowText(edit.get()), text);
    }
    EXPECT_EQ(windowText(frame.get()), "harness frame");
}

TEST(WineEnvironment, DefaultPrinterIsThePdfQueue)
{
    char name[256] = "";
    // Goes in as the buffer's capacity and comes back as the length used.
    DWORD size = sizeof name;
    ASSERT_TRUE(GetDefaultPrinterA(name, &size)) << "error " << GetLastError();
    EXPECT_STREQ(name, "PDF");
}

// Turns the Unix path into one for Wine's Z: drive, which maps the Unix root: /tmp/out becomes
// Z:\tmp\out. Empty if the variable is not set.
std::filesystem::path pdfDirectory()
{
    const char* unixPath = std::getenv("KORVEX_PDF_DIR");
    if (!unixPath)
        return {};
    std::string path = std::string("Z:") + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Skips empty files, so a PDF that was created but not yet written doesn't count. A directory that
// can't be opened gives 0, because the error code leaves the iterator at its end.
size_t countPdfs(const std::filesystem::path& dir)
{
    size_t n = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        if (entry.path().extension() == ".pdf" && entry.file_size() > 0)
            ++n;
    return n;
}

// One page with a line on it, sent to the PDF queue.
void printHarnessPage()
{
    OwnedDC dc(CreateDCA("WINSPOOL", "PDF", nullptr, nullptr));
    ASSERT_NE(dc.Get(), nullptr);
    EXPECT_GT(GetDeviceCaps(dc.Get(), LOGPIXELSX), 0);
    DOCINFOA doc = {};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = "harness page";
    ASSERT_GT(StartDocA(dc.Get(), &doc), 0);
    ASSERT_GT(StartPage(dc.Get()), 0);
    MoveToEx(dc.Get(), 100, 100, nullptr);
    LineTo(dc.Get(), 1000, 1000);
    ASSERT_GT(EndPage(dc.Get()), 0);
    ASSERT_GT(EndDoc(dc.Get()), 0);
}

void shell(const std::string& script)
{
    std::string output, error;
    ASSERT_TRUE(CPrintQueue::RunShell(script, output, error)) << error;
}

// A script beside the test gives its output back, and a failing one fails.
TEST(WineEnvironment, ShellScriptsGiveTheirOutputAndStatus)
{
    std::string output, error;
    ASSERT_TRUE(CPrintQueue::RunShell("echo one; echo two", output, error)) << error;
    EXPECT_EQ(output, "one\ntwo\n");
    EXPECT_FALSE(CPrintQueue::RunShell("echo partial; exit 3", output, error));
    EXPECT_NE(error.find("ended with 3"), std::string::npos) << error;
}

TEST(WineEnvironment, PrintedPageLandsAsPdf)
{
    const std::filesystem::path dir = pdfDirectory();
    ASSERT_FALSE(dir.empty()) << "KORVEX_PDF_DIR is not set";
    const size_t before = countPdfs(dir);

    printHarnessPage();

    CPrintQueue queue;
    EXPECT_TRUE(queue.WaitUntilSettled(60)) << queue.Describe();
    EXPECT_EQ(countPdfs(dir), before + 1) << "no new PDF in " << dir.string();
}

// The queue's filters run as the user lp. With the queue's folder closed to
// lp the job fails, while cups-pdf still writes a blank page: the queue says
// so at once instead of a wait that runs out or takes that file for a page.
TEST(WineEnvironment, FailedJobIsToldWithTheQueuesStatus)
{
    // Not as root the print server is the system's: its folder is not ours to close.
    const char* env = getenv("KORVEX_TEST_ENV");
    if (!env || GetFileAttributesA((std::string("Z:") + env + "/cups").c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no private print server";
    shell("chmod 0700 $(readlink $KORVEX_TEST_ENV/cups)");
    printHarnessPage();
    CPrintQueue queue;
    const bool settled = queue.WaitUntilSettled(60);
    shell("chmod 0755 $(readlink $KORVEX_TEST_ENV/cups)");

    EXPECT_FALSE(settled);
    EXPECT_EQ(queue.FailedJobs().size(), 1u) << queue.Describe();
    EXPECT_NE(queue.Describe().find("Permission denied"), std::string::npos) << queue.Describe();

    // Forgotten, the queue serves the next tests as before.
    shell("cancel -a -x PDF");
    EXPECT_TRUE(queue.WaitUntilSettled(60)) << queue.Describe();
}

TEST(WineEnvironment, StoppedPrinterIsToldAndPrintsOnceStarted)
{
    const std::filesystem::path dir = pdfDirectory();
    const size_t before = countPdfs(dir);
    shell("cupsdisable PDF");
    printHarnessPage();
    CPrintQueue queue;
    EXPECT_FALSE(queue.WaitUntilSettled(60));
    EXPECT_TRUE(queue.PrinterStopped()) << queue.Describe();
    EXPECT_FALSE(queue.Empty()) << "the job waits in the queue";

    shell("cupsenable PDF");
    EXPECT_TRUE(queue.WaitUntilSettled(60)) << queue.Describe();
    EXPECT_EQ(countPdfs(dir), before + 1);
}

} // namespace
