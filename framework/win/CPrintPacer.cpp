/*
 * Passes the printing dialog's cancellation on to the pacer.
 */
#include "framework/win/CPrintPacer.h"

#include "framework/win/CPrintingDialog.h"
#include "framework/win/CTestHold.h"

void CPrintPacer::OnTick() {
    if (m_bHoldPassed) return;
    // Set before the hold, so a tick during it returns at once.
    m_bHoldPassed = true;
    CTestHold::At("print-drawing", [this] { return m_pDialog->KeepPrinting() != FALSE; });
    if (m_pDialog->IsCancelled()) Cancel();
}

void CPrintPacer::AnswerMessages() {
    if (!m_pDialog->KeepPrinting()) Cancel();
}
