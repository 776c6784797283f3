// korvex_probe: looks at and pokes the windows of another program in the same
// Wine desktop, for the end-to-end tests. Every answer goes to stdout, one
// line per item, fields separated by tabs; tabs, newlines and backslashes in
// texts are escaped as \t, \n, \r and \\. Window handles are printed and read
// as hexadecimal (0x...). Exit code 0: done; 1: not found or timed out;
// 2: bad usage.
//
//   find [--title T] [--class C] [--prefix] [--timeout MS] [--all]
//        top-level windows by exact title (or title prefix) and/or class:
//        hwnd class title pid visible
//   list                        every top-level window, as find prints them
//   children HWND               every descendant control:
//                               id hwnd class style exstyle left top right bottom visible enabled text
//   text HWND                   the window's text (sent WM_GETTEXT, so it works for edits)
//   rect HWND                   left top right bottom, screen coordinates
//   style HWND                  style exstyle, hexadecimal
//   listbox HWND                index selected itemdata text, one line per item
//   click HWND ID               posts BM_CLICK to the child with this id
//   command HWND ID             posts WM_COMMAND(ID) to the window
//   close HWND                  posts WM_CLOSE
//   focus HWND                  asks for the window to become the foreground window
//                               (Wine may not follow: korvex_e2e clicks its caption)
//   foreground                  the foreground window, as find prints it
//   caption-point HWND          x y of a point in the middle of the window's caption
//   wait-gone HWND [--timeout MS]   waits until the window is destroyed
//   settle HWND [--timeout MS]  waits until the window's thread answers a sent
//                               message with nothing of its windows left to paint
//   input-state HWND            the window's thread: capture-hwnd flags (GetGUIThreadInfo)
//   modules PID                 the file name of every module loaded in the process, one a line
//   launch [--exit-file FILE] [--cwd DIR] -- PROGRAM [ARGS...]
//        starts PROGRAM, prints its pid, waits for it; writes its exit code to
//        FILE (if given) and exits with it
//   startup-time [--runs N] -- PROGRAM [ARGS...]
//        N times: starts PROGRAM, measures until it is idle with a visible
//        top-level window (its first paint done), closes it; one line of
//        milliseconds per run
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const UINT kSendTimeoutMs = 1000;

std::string escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

std::string handleText(HWND hwnd)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hwnd)));
    return buf;
}

HWND parseHandle(const char* text)
{
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoul(text, nullptr, 0)));
}

std::string className(HWND hwnd)
{
    char buf[256] = "";
    GetClassNameA(hwnd, buf, sizeof buf);
    return buf;
}

std::string toAnsi(const std::vector<wchar_t>& wide, size_t length)
{
    if (length == 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(length), &out[0], size, nullptr, nullptr);
    return out;
}

// Sends a text-fetching message (WM_GETTEXT, LB_GETTEXT) as Unicode: Wine
// hands the ANSI form of these back as UTF-16 across processes.
std::string fetchText(HWND hwnd, UINT message, WPARAM index, size_t length)
{
    std::vector<wchar_t> buf(length + 1, L'\0');
    DWORD_PTR copied = 0;
    const WPARAM wParam = message == WM_GETTEXT ? buf.size() : index;
    if (!SendMessageTimeoutW(hwnd, message, wParam, reinterpret_cast<LPARAM>(buf.data()), SMTO_ABORTIFHUNG,
                             kSendTimeoutMs, &copied))
        return std::string();
    size_t n = 0;
    while (n < length && buf[n])
        ++n;
    return toAnsi(buf, n);
}

// Asks the owning window procedure, so edit controls of another process
// report their contents and not their creation caption.
std::string windowText(HWND hwnd)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &length))
        return std::string();
    return fetchText(hwnd, WM_GETTEXT, 0, length);
}

// The caption as the window manager keeps it: never blocks on a busy program.
std::string captionText(HWND hwnd)
{
    char buf[1024] = "";
    GetWindowTextA(hwnd, buf, sizeof buf);
    return buf;
}

void printTopLevel(HWND hwnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    std::printf("%s\t%s\t%s\t%lu\t%d\n", handleText(hwnd).c_str(), escape(className(hwnd)).c_str(),
                escape(captionText(hwnd)).c_str(), static_cast<unsigned long>(pid), IsWindowVisible(hwnd) ? 1 : 0);
}

struct Filter {
    const char* title = nullptr;
    const char* cls = nullptr;
    bool prefix = false;
    std::vector<HWND> found;
};

bool matches(const Filter& filter, HWND hwnd)
{
    if (filter.cls && className(hwnd) != filter.cls)
        return false;
    if (!filter.title)
        return true;
    const std::string title = captionText(hwnd);
    return filter.prefix ? title.compare(0, std::strlen(filter.title), filter.title) == 0 : title == filter.title;
}

BOOL CALLBACK collectTopLevel(HWND hwnd, LPARAM param)
{
    Filter* filter = reinterpret_cast<Filter*>(param);
    if (matches(*filter, hwnd))
        filter->found.push_back(hwnd);
    return TRUE;
}

std::vector<HWND> topLevelWindows(Filter filter)
{
    EnumWindows(collectTopLevel, reinterpret_cast<LPARAM>(&filter));
    return filter.found;
}

int usage()
{
    std::fprintf(stderr, "usage: korvex_probe find|list|children|text|rect|style|listbox|click|command|close|focus|"
                         "wait-gone|settle|input-state|modules|launch ... (see probe.cpp)\n");
    return 2;
}

bool timedOut(DWORD start, DWORD timeoutMs)
{
    return GetTickCount() - start >= timeoutMs;
}

int cmdFind(int argc, char** argv)
{
    Filter filter;
    DWORD timeoutMs = 0;
    bool all = false;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--title") && i + 1 < argc) filter.title = argv[++i];
        else if (!std::strcmp(argv[i], "--class") && i + 1 < argc) filter.cls = argv[++i];
        else if (!std::strcmp(argv[i], "--timeout") && i + 1 < argc) timeoutMs = std::strtoul(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--prefix")) filter.prefix = true;
        else if (!std::strcmp(argv[i], "--all")) all = true;
        else return usage();
    }
    const DWORD start = GetTickCount();
    for (;;) {
        std::vector<HWND> found = topLevelWindows(filter);
        if (!all) {
            std::vector<HWND> visible;
            for (HWND hwnd : found)
                if (IsWindowVisible(hwnd))
                    visible.push_back(hwnd);
            found = visible;
        }
        if (!found.empty()) {
            for (HWND hwnd : found)
                printTopLevel(hwnd);
            return 0;
        }
        if (timedOut(start, timeoutMs))
            return 1;
        Sleep(50);
    }
}

int cmdList()
{
    for (HWND hwnd : topLevelWindows(Filter()))
        printTopLevel(hwnd);
    return 0;
}

BOOL CALLBACK printChild(HWND hwnd, LPARAM)
{
    RECT rect = {};
    GetWindowRect(hwnd, &rect);
    std::printf("%d\t%s\t%s\t0x%08lx\t0x%08lx\t%ld\t%ld\t%ld\t%ld\t%d\t%d\t%s\n", GetDlgCtrlID(hwnd),
                handleText(hwnd).c_str(), escape(className(hwnd)).c_str(),
                static_cast<unsigned long>(GetWindowLongA(hwnd, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongA(hwnd, GWL_EXSTYLE)), rect.left, rect.top, rect.right,
                rect.bottom, IsWindowVisible(hwnd) ? 1 : 0, IsWindowEnabled(hwnd) ? 1 : 0,
                escape(windowText(hwnd)).c_str());
    return TRUE;
}

int cmdListBox(HWND hwnd)
{
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutA(hwnd, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &count))
        return 1;
    for (int i = 0; i < static_cast<int>(count); ++i) {
        DWORD_PTR length = 0, selected = 0, data = 0;
        SendMessageTimeoutW(hwnd, LB_GETTEXTLEN, i, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &length);
        const std::string text = static_cast<LONG_PTR>(length) > 0 ? fetchText(hwnd, LB_GETTEXT, i, length) : "";
        SendMessageTimeoutA(hwnd, LB_GETSEL, i, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &selected);
        SendMessageTimeoutA(hwnd, LB_GETITEMDATA, i, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &data);
        std::printf("%d\t%d\t0x%lx\t%s\n", i, static_cast<LONG_PTR>(selected) > 0 ? 1 : 0,
                    static_cast<unsigned long>(data), escape(text).c_str());
    }
    return 0;
}

int cmdWaitGone(HWND hwnd, int argc, char** argv)
{
    DWORD timeoutMs = 10000;
    if (argc >= 2 && !std::strcmp(argv[0], "--timeout"))
        timeoutMs = std::strtoul(argv[1], nullptr, 10);
    const DWORD start = GetTickCount();
    while (IsWindow(hwnd)) {
        if (timedOut(start, timeoutMs))
            return 1;
        Sleep(50);
    }
    return 0;
}

BOOL CALLBACK findUnpainted(HWND hwnd, LPARAM param)
{
    if (IsWindowVisible(hwnd) && GetUpdateRect(hwnd, nullptr, FALSE)) {
        *reinterpret_cast<bool*>(param) = true;
        return FALSE;
    }
    return TRUE;
}

bool answers(HWND hwnd, DWORD timeoutMs)
{
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &ignored) != 0;
}

// Painted means: the thread has come back to its message loop (it answered a
// sent message) and neither the window nor a visible child still has an
// update region. One more round trip lets the thread pass its idle point,
// where Wine hands what was painted to the display.
int cmdSettle(HWND hwnd, int argc, char** argv)
{
    DWORD timeoutMs = 10000;
    if (argc >= 2 && !std::strcmp(argv[0], "--timeout"))
        timeoutMs = std::strtoul(argv[1], nullptr, 10);
    const DWORD start = GetTickCount();
    for (;;) {
        if (!IsWindow(hwnd))
            return 1;
        if (answers(hwnd, timeoutMs)) {
            bool unpainted = IsWindowVisible(hwnd) && GetUpdateRect(hwnd, nullptr, FALSE);
            if (!unpainted)
                EnumChildWindows(hwnd, findUnpainted, reinterpret_cast<LPARAM>(&unpainted));
            if (!unpainted && answers(hwnd, timeoutMs))
                return 0;
        }
        if (timedOut(start, timeoutMs))
            return 1;
        Sleep(10);
    }
}

int cmdInputState(HWND hwnd)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info))
        return 1;
    std::printf("%s\t0x%lx\n", handleText(info.hwndCapture).c_str(), static_cast<unsigned long>(info.flags));
    return 0;
}

int cmdModules(DWORD pid)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 1;
    MODULEENTRY32 module = {};
    module.dwSize = sizeof module;
    for (BOOL more = Module32First(snapshot, &module); more; more = Module32Next(snapshot, &module))
        std::printf("%s\n", escape(module.szModule).c_str());
    CloseHandle(snapshot);
    return 0;
}

// Quotes one argument the way the C runtime's command-line parser reads it back.
std::string quoteArgument(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

int cmdLaunch(int argc, char** argv)
{
    const char* exitFile = nullptr;
    const char* cwd = nullptr;
    int i = 0;
    for (; i < argc && std::strcmp(argv[i], "--"); ++i) {
        if (!std::strcmp(argv[i], "--exit-file") && i + 1 < argc) exitFile = argv[++i];
        else if (!std::strcmp(argv[i], "--cwd") && i + 1 < argc) cwd = argv[++i];
        else return usage();
    }
    if (++i >= argc)
        return usage();
    std::string commandLine;
    for (int j = i; j < argc; ++j)
        commandLine += (j > i ? " " : "") + quoteArgument(argv[j]);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back('\0');
    if (!CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd, &startup, &process)) {
        std::fprintf(stderr, "korvex_probe: cannot start %s (error %lu)\n", commandLine.c_str(),
                     static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    std::printf("%lu\n", static_cast<unsigned long>(process.dwProcessId));
    std::fflush(stdout);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (exitFile) {
        // Written whole under a temporary name, so a reader never sees half a number.
        const std::string temporary = std::string(exitFile) + ".tmp";
        if (FILE* out = std::fopen(temporary.c_str(), "w")) {
            std::fprintf(out, "%lu\n", static_cast<unsigned long>(code));
            std::fclose(out);
            MoveFileExA(temporary.c_str(), exitFile, MOVEFILE_REPLACE_EXISTING);
        }
    }
    return static_cast<int>(code);
}

struct ProcessWindow {
    DWORD pid;
    HWND hwnd;
};

BOOL CALLBACK findProcessWindow(HWND hwnd, LPARAM param)
{
    ProcessWindow* wanted = reinterpret_cast<ProcessWindow*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != wanted->pid || !IsWindowVisible(hwnd) || GetWindow(hwnd, GW_OWNER))
        return TRUE;
    wanted->hwnd = hwnd;
    return FALSE;
}

HWND waitForProcessWindow(DWORD pid, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        ProcessWindow wanted = {pid, nullptr};
        EnumWindows(findProcessWindow, reinterpret_cast<LPARAM>(&wanted));
        if (wanted.hwnd || timedOut(start, timeoutMs))
            return wanted.hwnd;
        Sleep(1);
    }
}

// One start: from CreateProcess until the program waits for input with its
// main window shown. A paint queued by ShowWindow/UpdateWindow is handled
// before the message loop first waits, so idle means painted.
bool timeOneStart(const std::string& commandLine, double& milliseconds)
{
    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back('\0');
    QueryPerformanceCounter(&begin);
    if (!CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    WaitForInputIdle(process.hProcess, 30000);
    HWND hwnd = waitForProcessWindow(process.dwProcessId, 30000);
    QueryPerformanceCounter(&end);
    milliseconds = 1000.0 * static_cast<double>(end.QuadPart - begin.QuadPart) / static_cast<double>(frequency.QuadPart);
    if (hwnd)
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return hwnd != nullptr;
}

int cmdStartupTime(int argc, char** argv)
{
    int runs = 1;
    int i = 0;
    for (; i < argc && std::strcmp(argv[i], "--"); ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::atoi(argv[++i]);
        else return usage();
    }
    if (++i >= argc || runs < 1)
        return usage();
    std::string commandLine;
    for (int j = i; j < argc; ++j)
        commandLine += (j > i ? " " : "") + quoteArgument(argv[j]);
    for (int run = 0; run < runs; ++run) {
        double milliseconds = 0;
        if (!timeOneStart(commandLine, milliseconds)) {
            std::fprintf(stderr, "korvex_probe: %s showed no window\n", commandLine.c_str());
            return 1;
        }
        std::printf("%.1f\n", milliseconds);
        std::fflush(stdout);
    }
    return 0;
}

int runWindowCommand(const std::string& command, HWND hwnd, int argc, char** argv)
{
    if (command == "wait-gone")
        return cmdWaitGone(hwnd, argc, argv);
    if (!IsWindow(hwnd)) {
        std::fprintf(stderr, "korvex_probe: %s is not a window\n", handleText(hwnd).c_str());
        return 1;
    }
    if (command == "settle")
        return cmdSettle(hwnd, argc, argv);
    if (command == "input-state")
        return cmdInputState(hwnd);
    if (command == "children") {
        EnumChildWindows(hwnd, printChild, 0);
        return 0;
    }
    if (command == "text") {
        std::printf("%s\n", escape(windowText(hwnd)).c_str());
        return 0;
    }
    if (command == "rect") {
        RECT rect = {};
        GetWindowRect(hwnd, &rect);
        std::printf("%ld\t%ld\t%ld\t%ld\n", rect.left, rect.top, rect.right, rect.bottom);
        return 0;
    }
    if (command == "style") {
        std::printf("0x%08lx\t0x%08lx\n", static_cast<unsigned long>(GetWindowLongA(hwnd, GWL_STYLE)),
                    static_cast<unsigned long>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
        return 0;
    }
    if (command == "listbox")
        return cmdListBox(hwnd);
    if (command == "close")
        return PostMessageA(hwnd, WM_CLOSE, 0, 0) ? 0 : 1;
    if (command == "focus")
        return SetForegroundWindow(hwnd) ? 0 : 1;
    if (command == "caption-point") {
        const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
        if ((style & WS_CAPTION) != WS_CAPTION)
            return 1;
        RECT rect = {};
        GetWindowRect(hwnd, &rect);
        const int frame = GetSystemMetrics((style & WS_THICKFRAME) ? SM_CYSIZEFRAME : SM_CYFIXEDFRAME);
        std::printf("%ld\t%ld\n", (rect.left + rect.right) / 2, rect.top + frame + GetSystemMetrics(SM_CYCAPTION) / 2);
        return 0;
    }
    if ((command == "click" || command == "command") && argc >= 1) {
        const int id = std::atoi(argv[0]);
        if (command == "command")
            return PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0) ? 0 : 1;
        HWND button = GetDlgItem(hwnd, id);
        if (!button) {
            std::fprintf(stderr, "korvex_probe: no control with id %d\n", id);
            return 1;
        }
        return PostMessageA(button, BM_CLICK, 0, 0) ? 0 : 1;
    }
    return usage();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    int result = 0;
    if (command == "find")
        result = cmdFind(argc - 2, argv + 2);
    else if (command == "list")
        result = cmdList();
    else if (command == "foreground") {
        HWND foreground = GetForegroundWindow();
        if (foreground)
            printTopLevel(foreground);
        result = foreground ? 0 : 1;
    }
    else if (command == "launch")
        result = cmdLaunch(argc - 2, argv + 2);
    else if (command == "startup-time")
        result = cmdStartupTime(argc - 2, argv + 2);
    else if (command == "modules" && argc >= 3)
        result = cmdModules(std::strtoul(argv[2], nullptr, 0));
    else if (argc >= 3)
        result = runWindowCommand(command, parseHandle(argv[2]), argc - 3, argv + 3);
    else
        result = usage();
    std::fflush(stdout);
    return result;
}
