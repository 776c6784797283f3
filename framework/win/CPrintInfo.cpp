/*
 * Creates a print job's dialog object without showing it and loads the page-line text.
 */
#include "framework/win/CPrintInfo.h"

#include "framework/res/FrameworkIds.h"
#include "framework/win/AfxMessages.h"

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE)) {
    AfxLoadString(AFX_IDS_PREVIEWPAGEDESC, m_strPageDesc);
}

CPrintInfo::~CPrintInfo() = default;
