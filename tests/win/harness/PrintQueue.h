// The test environment's print queue as lpstat tells it, read from a Wine
// program: whether every job sent so far is done, and whether any of them
// failed. A PDF in the queue's folder proves nothing by itself: cups-pdf
// writes a blank page for a job whose filter failed.
#pragma once

#include <string>
#include <vector>

class CPrintQueue {
public:
    // Asks lpstat now. False, with Error(), when it could not be asked.
    bool Read();
    // Reads until the queue holds no job or something failed, for at most
    // `seconds`. True when every job sent so far has printed.
    bool WaitUntilSettled(int seconds);

    // No job is pending, printing or stopped.
    bool Empty() const { return m_heldJobs.empty(); }
    // Jobs stopped by a filter's or the backend's error, or aborted, whether
    // still held or finished; a job the program cancelled is not among them.
    const std::vector<std::string>& FailedJobs() const { return m_failedJobs; }
    // A stopped printer prints nothing of what it holds.
    bool PrinterStopped() const { return m_printerStopped; }
    bool Failed() const { return !m_failedJobs.empty() || m_printerStopped; }

    // What went wrong, with the queue's own lines (lpstat -l -p, -l -o).
    std::string Describe() const;
    const std::string& Error() const { return m_error; }

    // Runs a /bin/sh script beside the test, in the test environment (it sees
    // CUPS_SERVER, KORVEX_TEST_ENV); its output, or false with `error` when it
    // could not run or ended with a status other than 0. The
    // script is quoted in double quotes: it may hold single quotes only.
    static bool RunShell(const std::string& script, std::string& output, std::string& error);

private:
    struct CJob {
        std::string id;
        std::vector<std::string> reasons;
    };
    static std::vector<CJob> ParseJobs(const std::string& text);
    static bool JobFailed(const CJob& job);
    void TakeJobs(const std::string& text, bool held);

    std::vector<std::string> m_heldJobs;
    std::vector<std::string> m_failedJobs;
    bool m_printerStopped = false;
    std::string m_status;
    std::string m_error;
};
