// The command line as the program receives it: split as Windows does, then
// decoded into the shell command, the document and the printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/win/CCommandLineInfo.h"
#include "tests/win/profile/CProfileTestApp.h"

namespace {

using Cmd = CCommandLineInfo;

// One command line and everything it should decode to. Parts that the line doesn't give are
// expected as "", not null.
struct ParseCase {
    const char* cmdLine;
    Cmd::ShellCommand command;
    const char* file;
    const char* printer;
    const char* driver;
    const char* port;
    bool embedded;
    bool automated;
};

// After "pt" the plain arguments fill printer, driver and port in turn, with the file first if
// none was given before; a fifth is dropped. Flags combine with the command instead of replacing
// it: "/embedding doc.kvx" still opens the file. An unknown switch such as "/x" changes nothing.
const ParseCase kParseCases[] = {
    {"", Cmd::FileNew, "", "", "", "", false, false},
    {"doc.kvx", Cmd::FileOpen, "doc.kvx", "", "", "", false, false},
    {"a.kvx b.kvx", Cmd::FileOpen, "a.kvx", "", "", "", false, false},
    {"\"C:\\My Files\\two words.kvx\"", Cmd::FileOpen,
     "C:\\My Files\\two words.kvx", "", "", "", false, false},
    {"/p doc.kvx", Cmd::FilePrint, "doc.kvx", "", "", "", false, false},
    {"-p doc.kvx", Cmd::FilePrint, "doc.kvx", "", "", "", false, false},
    {"doc.kvx /p", Cmd::FilePrint, "doc.kvx", "", "", "", false, false},
    // "p", "pt" and "dde" are matched with case: these are ignored.
    {"/P doc.kvx", Cmd::FileOpen, "doc.kvx", "", "", "", false, false},
    {"/PT doc.kvx Queue", Cmd::FileOpen, "doc.kvx", "", "", "", false, false},
    {"/DDE", Cmd::FileNew, "", "", "", "", false, false},
    {"/dde", Cmd::FileDDE, "", "", "", "", false, false},
    {"/pt doc.kvx Queue Driver Port", Cmd::FilePrintTo, "doc.kvx", "Queue",
     "Driver", "Port", false, false},
    {"/pt doc.kvx \"Office Queue\" winspool \"LPT1:\" extra", Cmd::FilePrintTo,
     "doc.kvx", "Office Queue", "winspool", "LPT1:", false, false},
    {"doc.kvx /pt Queue", Cmd::FilePrintTo, "doc.kvx", "Queue", "", "", false,
     false},
    // Plain arguments before "pt" name no printer.
    {"doc.kvx extra /pt Queue", Cmd::FilePrintTo, "doc.kvx", "Queue", "", "",
     false, false},
    {"/Unregister", Cmd::AppUnregister, "", "", "", "", false, false},
    {"/UNREGISTER", Cmd::AppUnregister, "", "", "", "", false, false},
    {"-unregserver", Cmd::AppUnregister, "", "", "", "", false, false},
    {"/Unregister /Embedding", Cmd::AppUnregister, "", "", "", "", true, false},
    {"/embedding doc.kvx", Cmd::FileOpen, "doc.kvx", "", "", "", true, false},
    {"/AUTOMATION", Cmd::FileNew, "", "", "", "", false, true},
    {"/x /print doc.kvx", Cmd::FileOpen, "doc.kvx", "", "", "", false, false},
    {"/p", Cmd::FilePrint, "", "", "", "", false, false},
};

TEST(CommandLine, DecodesEachFormOfTheCommandLine) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.cmdLine);
        // A new application and a new info for each case, so no result carries over from the line
        // before.
        CProfileTestApp app("korvex-cmdline-test", "korvex tests", c.cmdLine);
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_STREQ(info.m_strFileName, c.file);
        EXPECT_STREQ(info.m_strPrinterName, c.printer);
        EXPECT_STREQ(info.m_strDriverName, c.driver);
        EXPECT_STREQ(info.m_strPortName, c.port);
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
        EXPECT_EQ(info.m_bRunAutomated, c.automated);
    }
}

// A raw command line and the arguments it should split into, without any program name in front.
struct SplitCase {
    const char* cmdLine;
    std::vector<std::string> args;
};

// Backslashes matter only before a quote: each pair gives one, and an odd one left over makes the
// quote literal. So a\\\"b gives a\"b, while in a\\"b c" the quote opens a quoted part and the
// result is a\b c. A doubled quote inside quotes gives one quote, and "" alone is an empty
// argument, not a missing one.
const SplitCase kSplitCases[] = {
    {"", {}},
    {"   \t ", {}},
    {"a b", {"a", "b"}},
    {"  a \t b  ", {"a", "b"}},
    {"\"a b\" c", {"a b", "c"}},
    {"x\"a b\"y", {"xa by"}},
    {"\"\"", {""}},
    {"\"a\"\"b\"", {"a\"b"}},
    {"C:\\dir\\file.kvx", {"C:\\dir\\file.kvx"}},
    {"C:\\dir\\", {"C:\\dir\\"}},
    {"\"C:\\dir\\\\\" next", {"C:\\dir\\", "next"}},
    {"a\\\"b", {"a\"b"}},
    {"a\\\\\\\"b", {"a\\\"b"}},
    {"a\\\\\"b c\"", {"a\\b c"}},
    {"\"unterminated arg", {"unterminated arg"}},
};

TEST(CommandLine, SplitsArgumentsAsWindowsDoes) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.cmdLine);
        std::vector<CString> split = CCommandLineInfo::SplitArguments(c.cmdLine);
        // Converted to std::string so that the whole list can be compared at once, its length
        // included, and is printed readably on a failure.
        std::vector<std::string> got(split.begin(), split.end());
        EXPECT_EQ(got, c.args);
    }
}

}  // namespace
