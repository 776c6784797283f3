// Answers the system's file dialogs (and the boxes they raise) while a
// command of the test runs them. A thread timer, dispatched by the dialog's
// own modal loop, finds the next expected window among this thread's
// windows, records what it shows and answers it. A window that never comes
// is given up after a few seconds; whatever dialog is then up is cancelled,
// so a failing test does not hang.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

// What a file dialog showed when it was answered.
struct CSeenFileDialog {
    std::string title;
    std::vector<std::string> types;  // the file-type list, in order
    int selectedType = -1;
    bool readOnlyBoxVisible = false;
    std::string fileName;  // the proposed name
};

class CDialogAnswerer {
public:
    CDialogAnswerer();
    ~CDialogAnswerer();
    CDialogAnswerer(const CDialogAnswerer&) = delete;
    CDialogAnswerer& operator=(const CDialogAnswerer&) = delete;

    // The next file dialog titled title: type name into its file-name box
    // and press OK; with name null, press Cancel.
    void FileDialog(const char* title, const char* name);
    // The next message box titled title (null: any title) raised by a
    // dialog: press button (IDYES, IDNO, IDOK); its text is recorded.
    void Box(const char* title, int button);

    // Every step was taken.
    bool Done() const { return m_steps.empty() && m_failure.empty(); }
    std::vector<CSeenFileDialog> m_dialogs;
    std::vector<std::string> m_boxTexts;
    // The step given up on, with the windows that were up then.
    std::string m_failure;

private:
    struct Step {
        bool box;
        std::string title;
        bool anyTitle;
        std::string name;
        bool cancel;
        int button;
    };
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void Poll();
    bool TryStep(Step& step);
    void GiveUp();

    std::deque<Step> m_steps;
    UINT_PTR m_timer = 0;
    DWORD m_started = 0;
    std::vector<HWND> m_answered;
    static CDialogAnswerer* s_active;
};
