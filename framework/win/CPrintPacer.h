// Keeps the printing dialog answering while a page is drawn. The system
// asks a job's abort procedure only between the steps of the job, never
// while the program draws its page; so the drawing's ticks (CDC::SetPacer)
// hand the program's messages to the dialog every slice, and once the
// user has pressed Cancel the pacer is cancelled: the DC draws nothing
// more, the drawing returns, and the print loop aborts the job.
//
// The first tick of each page is the test hold "print-drawing"
// (docs/test-holds.md): the page is half drawn, the dialog answers.
#pragma once

#include "framework/win/CPaintPacer.h"

class CPrintingDialog;

class CPrintPacer : public CPaintPacer {
public:
    explicit CPrintPacer(CPrintingDialog* pDialog) : m_pDialog(pDialog) {}

protected:
    void OnTick() override;
    void AnswerMessages() override;

private:
    CPrintingDialog* m_pDialog;
    bool m_bHoldPassed = false;
};
