/*
 * Runs lpstat through a Unix shell and turns its text into lists of held and failed jobs and a
 * flag for a stopped printer. RunShell does the crossing between Wine and Unix, using a file in
 * the KORVEX_TEST_ENV folder. Read sends one script through it, cuts the answer at two marker
 * lines and has TakeJobs fill the lists that Empty and Failed look at. WaitUntilSettled repeats
 * Read until those give a verdict, and Describe words the state that the last Read left.
 */
#include "tests/win/harness/PrintQueue.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace {

// Read skips a mark with its sizeof: the terminating NUL it counts stands in for the newline that
// echo adds, so these must stay arrays, not pointers.
const char kJobsMark[] = "--- held jobs";
const char kDoneMark[] = "--- finished jobs";

std::string WinePath(std::string unixPath) {
    for (char& c : unixPath)
        if (c == '/') c = '\\';
    return "Z:" + unixPath;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Wine starts a Unix program from CreateProcess but gives back nothing to
// wait on or read from (the call returns at once), so the script writes into
// a file that it renames into place when done, and this waits for that file.
bool CPrintQueue::RunShell(const std::string& script, std::string& output, std::string& error) {
    const char* envDir = std::getenv("KORVEX_TEST_ENV");
    if (!envDir || !*envDir) {
        error = "KORVEX_TEST_ENV is not set: run inside scripts/test-env (ctest does)";
        return false;
    }
    // With the process id, the serial keeps each call's file apart from those of earlier calls and
    // of tests running in other processes.
    static unsigned serial = 0;
    const std::string out = std::string(envDir) + "/queue-" +
                            std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
    // The script's exit status follows its output, as the file's last line.
    std::string line = "/bin/sh -c \"(" + script + ") >'" + out + ".tmp' 2>&1; echo $? >>'" + out +
                       ".tmp'; mv '" + out + ".tmp' '" + out + "'\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process)) {
        error = "could not start /bin/sh: error " + std::to_string(GetLastError());
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::string done = WinePath(out);
    const DWORD start = GetTickCount();
    while (GetFileAttributesA(done.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // The unsigned difference stays right when the tick count wraps around.
        if (GetTickCount() - start > 60000) {
            error = "no answer from the shell in 60 s: " + script;
            return false;
        }
        Sleep(10);
    }
    output = Slurp(done);
    DeleteFileA(done.c_str());
    // Starts the search before the final newline, to find the one that ends the script's own
    // output. "one\ntwo\n0\n" has 10 characters: the search from 8 finds 7, so the status is "0"
    // from 8 and "one\ntwo\n" remains.
    size_t last = output.find_last_of('\n', output.size() >= 2 ? output.size() - 2 : 0);
    last = last == std::string::npos ? 0 : last + 1;
    const std::string status = output.substr(last, output.find_last_not_of('\n') + 1 - last);
    output.erase(last);
    if (status != "0") {
        error = "the shell's script ended with " + status + ": " + script + "\n" + output;
        return false;
    }
    return true;
}

// When this fails, the job lists and the status text keep what the previous successful read gave;
// only the error changes.
bool CPrintQueue::Read() {
    std::string text;
    const std::string script = std::string("lpstat -l -p; echo '") + kJobsMark +
                               "'; lpstat -l -o; echo '" + kDoneMark +
                               "'; lpstat -l -W completed -o";
    m_error.clear();
    if (!RunShell(script, text, m_error)) return false;
    const size_t jobs = text.find(kJobsMark), done = text.find(kDoneMark);
    if (jobs == std::string::npos || done == std::string::npos || done < jobs) {
        m_error = "lpstat said: " + text;
        return false;
    }
    const std::string printer = text.substr(0, jobs);
    // With no job held, the second mark follows the first one's newline directly and the length
    // comes to 0.
    const std::string held = text.substr(jobs + sizeof kJobsMark, done - jobs - sizeof kJobsMark);
    m_status = printer + held;
    m_printerStopped = std::regex_search(printer, std::regex("(^|\n)printer \\S+ disabled"));
    m_heldJobs.clear();
    m_failedJobs.clear();
    TakeJobs(held, true);
    TakeJobs(text.substr(done + sizeof kDoneMark), false);
    return true;
}

// Failure is tested before emptiness, because an aborted job may have left the queue already. The
// time is checked after a read, so even 0 seconds asks once.
bool CPrintQueue::WaitUntilSettled(int seconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (!Read() || Failed()) return false;
        if (Empty()) return true;
        if (GetTickCount() - start > DWORD(seconds) * 1000) {
            m_error = "the queue still holds jobs after " + std::to_string(seconds) + " s";
            return false;
        }
        Sleep(100);
    }
}

std::string CPrintQueue::Describe() const {
    std::ostringstream out;
    if (!m_error.empty()) out << m_error << "\n";
    if (m_printerStopped) out << "the printer is stopped\n";
    if (!m_failedJobs.empty()) {
        out << "print jobs failed:";
        for (const std::string& job : m_failedJobs) out << " " << job;
        out << "\n";
    }
    out << "the queue says:\n" << m_status;
    return out.str();
}

// lpstat -l -o: a line per job, then its details indented, among them
// "Alerts:" with the job's state reasons.
std::vector<CPrintQueue::CJob> CPrintQueue::ParseJobs(const std::string& text) {
    std::vector<CJob> jobs;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        // An unindented line opens a job and its first word is the id; indented lines belong to
        // the job opened last. The cast keeps bytes above 0x7f from reaching isspace as negative
        // values.
        if (!isspace(static_cast<unsigned char>(line[0]))) {
            jobs.push_back({first, {}});
        } else if (first == "Alerts:" && !jobs.empty()) {
            for (std::string reason; words >> reason;) jobs.back().reasons.push_back(reason);
        }
    }
    return jobs;
}

// Stopped by a filter's or the backend's error, or aborted; cancelled is no
// failure of the queue.
bool CPrintQueue::JobFailed(const CJob& job) {
    // Matches anywhere within a reason, so "job-stopped" and "aborted-by-system" count, while
    // "job-canceled-by-user" does not.
    static const std::regex failed("error|stopped|aborted");
    for (const std::string& reason : job.reasons)
        if (std::regex_search(reason, failed)) return true;
    return false;
}

// Adds to the lists without clearing them, since Read calls it once for each listing. A held job
// that failed lands in both lists.
void CPrintQueue::TakeJobs(const std::string& text, bool held) {
    for (const CJob& job : ParseJobs(text)) {
        if (held) m_heldJobs.push_back(job.id);
        if (JobFailed(job)) m_failedJobs.push_back(job.id);
    }
}
