// The program's application object, with its commands, document, frame and
// view, started by the test instead of the entry point: every framework
// message box is recorded and answered from a script instead of shown.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "tests/win/document/CTestDoc.h"
#include "app/CKorvexApp.h"

struct CRecordedBox {
    std::string text;
    UINT type;
};

class CDocumentTestApp : public CKorvexApp {
public:
    CDocumentTestApp();

    // Initialises the framework, registers the template and makes the first
    // (empty) document with its frame. Once; later calls do nothing but
    // bring a closed frame back.
    void Start();
    int DoMessageBox(const char* lpszPrompt, UINT nType,
                     UINT nIDPrompt) override;

    CTestDoc* Doc() const;
    // The main window's caption, "" when there is none.
    std::string FrameTitle() const;
    // Forgets the boxes, answers and armed failures; leaves an empty,
    // unmodified, untitled document in a frame.
    void Reset();

    std::vector<CRecordedBox> m_boxes;
    // Answers for the next boxes; a box with none left is answered IDCANCEL
    // (IDOK for a box with only OK).
    std::deque<int> m_answers;
};

CDocumentTestApp& TestApp();
