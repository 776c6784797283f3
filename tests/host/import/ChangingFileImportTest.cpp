// A file that another program changes while the import has it mapped, as
// the import reads it (its contents mapped in spans, cut into chunks parsed
// on several threads, each piece given back once parsed). Cut short, its
// lost pages read as zeros and the read is reported as a read error, never
// a crash; grown, the text stays what it was when the file was taken: the
// appended bytes never reach the parse, also where they fill the page of
// the NUL that ends the text. On the host, a SIGBUS of the program's own
// goes to the handler it had, and the cuts after it are still read errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>
#endif

#include "framework/core/CFile.h"
#include "framework/core/CFileContents.h"
#include "framework/core/CFileException.h"
#include "import/CChunkedShapeTextParser.h"
#include "import/ImportShapeText.h"
#include "tests/host/import/ShapeTextTestSupport.h"

namespace {

const std::string kPath =
    (std::filesystem::temp_directory_path() / ("korvex-changing-" + std::to_string(::getpid()) + ".dat")).string();

// Sections of point lines, more than the import parses in one chunk.
std::string SectionedText(size_t bytes) {
    std::string text;
    for (int section = 0; text.size() < bytes; ++section) {
        text += "[s" + std::to_string(section) + "]\r\n";
        for (int i = 0; i < 2000; ++i) text += std::to_string(i) + "," + std::to_string(section) + ",123456789\r\n";
    }
    return text;
}

// Another program's change of the file's length; false where the system
// refuses it while the file is mapped (Windows itself does).
bool SetFileLength(const std::string& path, size_t length) {
#ifdef _WIN32
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(length);
    bool done = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    return done;
#else
    return truncate(path.c_str(), static_cast<off_t>(length)) == 0;
#endif
}

void Append(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

struct Outcome {
    bool changed = false;
    std::vector<ReferenceShape> shapes;
    int readError = CFileException::none;   // the cause CheckRead raised
};

// Runs a change of the file where the import has mapped it, before any
// page of it is read; notes whether the mapping is in spans.
struct ChangeWhenMapped {
    const std::function<bool()>& change;
    Outcome& outcome;
    bool inSpans = false;

    explicit ChangeWhenMapped(const std::function<bool()>& c, Outcome& o) : change(c), outcome(o) {
        CFileContents::SetMappedHook(&Run, this);
    }
    ~ChangeWhenMapped() { CFileContents::SetMappedHook(nullptr, nullptr); }
    static void Run(const CFileContents& contents, void* self) {
        ChangeWhenMapped& hook = *static_cast<ChangeWhenMapped*>(self);
        hook.inSpans = contents.IsInSpans();
        hook.outcome.changed = hook.change();
    }
};

// The import of the file, open as another program may change it, with
// change run once the file is mapped and before any page of it is read.
Outcome ImportChangedUnderway(const std::function<bool()>& change) {
    Outcome outcome;
    CFile file(kPath.c_str(), CFile::modeRead | CFile::shareDenyNone);
    EXPECT_GT(CChunkedShapeTextParser::ChunkCountFor(static_cast<size_t>(file.GetLength())), 1);
    ChangeWhenMapped hook(change, outcome);
    try {
        CShapeArray shapes;
        ImportShapeText(file, shapes);
        outcome.shapes = ToReference(shapes);
    } catch (const CFileException& e) {
        outcome.readError = e.m_cause;
    }
    EXPECT_TRUE(hook.inSpans) << "the file was not mapped in spans";
    return outcome;
}

struct ChangeCase {
    const char* title;
    std::function<bool(const std::string& text)> change;
    bool cutShort;   // else the import gives the text as it was
};

TEST(ChangingFileImport, ACutIsAReadErrorAndAGrowthNeverReachesTheParse) {
    const std::string text = SectionedText(12 << 20);   // three spans
    const std::string unended = text + "7,8,9";   // the last line without its LF
    const ChangeCase cases[] = {
        {"cut to a page and a bit", [](const std::string&) { return SetFileLength(kPath, 4096 + 100); }, true},
        {"cut to nothing", [](const std::string&) { return SetFileLength(kPath, 0); }, true},
        {"cut at a span's end",
         [](const std::string& t) { return SetFileLength(kPath, t.size() / 2 / CFileContents::kDefaultSpanBytes *
                                                                 CFileContents::kDefaultSpanBytes); },
         true},
        {"grown by points", [](const std::string&) { Append(kPath, "1,1,1\n2,2,2\n"); return true; }, false},
        {"grown over the NUL's page and beyond",
         [](const std::string&) { Append(kPath, std::string(3 * 4096, '9') + "\n[tail]\n5,5,5\n"); return true; },
         false},
    };
    int refused = 0;
    for (const std::string* original : {&text, &unended}) {
        for (const ChangeCase& c : cases) {
            SCOPED_TRACE(std::string(c.title) + (original == &unended ? ", last line unended" : ""));
            std::ofstream(kPath, std::ios::binary | std::ios::trunc) << *original;
            Outcome outcome = ImportChangedUnderway([&] { return c.change(*original); });
            if (!outcome.changed) {
                // Windows, and Wine among its own programs, refuse to cut a
                // mapped file: there only a program of the host can.
                ++refused;
                continue;
            }
            if (c.cutShort) {
                EXPECT_EQ(outcome.readError, CFileException::endOfFile);
                EXPECT_TRUE(outcome.shapes.empty());
            } else {
                EXPECT_EQ(outcome.readError, CFileException::none);
                EXPECT_TRUE(outcome.shapes == ParseText(*original));
            }
        }
    }
    std::remove(kPath.c_str());
    if (refused > 0) std::printf("%d cuts refused by the system: not tested here\n", refused);
}

#ifndef _WIN32
// The program's own handler of SIGBUS, there before any contents: it
// counts the faults it is armed for and jumps back out of them. Any other
// fault reaching it ends the process (it can't go on from a fault).
sigjmp_buf g_ownFaultReturn;
volatile sig_atomic_t g_ownFaultArmed = 0;
volatile sig_atomic_t g_ownFaults = 0;

void OnOwnBusError(int signal) {
    ++g_ownFaults;
    if (g_ownFaultArmed) siglongjmp(g_ownFaultReturn, 1);
    static const char message[] = "a fault of the contents reached the program's own SIGBUS handler\n";
    (void)!write(2, message, sizeof message - 1);
    ::signal(signal, SIG_DFL);
}

const bool g_ownHandlerInstalled = [] {
    struct sigaction action = {};
    action.sa_handler = OnOwnBusError;
    action.sa_flags = SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGBUS, &action, nullptr) == 0;
}();

TEST(ChangingFileImport, ACutAfterABusErrorOfTheProgramsOwnIsStillAReadError) {
    ASSERT_TRUE(g_ownHandlerInstalled);
    const std::string text = SectionedText(6 << 20);
    std::ofstream(kPath, std::ios::binary | std::ios::trunc) << text;
    {
        CFile file(kPath.c_str(), CFile::modeRead);
        CFileContents installsItsHandler(file);
    }
    g_ownFaultArmed = 1;
    if (sigsetjmp(g_ownFaultReturn, 1) == 0) raise(SIGBUS);
    g_ownFaultArmed = 0;
    EXPECT_EQ(g_ownFaults, 1) << "the program's own fault did not reach its handler";

    Outcome outcome = ImportChangedUnderway([] { return SetFileLength(kPath, 4096 + 100); });
    EXPECT_EQ(outcome.readError, CFileException::endOfFile);
    EXPECT_EQ(g_ownFaults, 1);
    std::remove(kPath.c_str());
}
#endif

}  // namespace
