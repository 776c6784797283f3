#include "framework/win/CDocument.h"

#include "framework/core/CArchive.h"
#include "framework/core/CArchiveException.h"
#include "framework/core/CFile.h"
#include "framework/core/CFileException.h"
#include "framework/logic/CFlushAheadFile.h"
#include "framework/logic/CMarkedFile.h"
#include "framework/win/AfxMessages.h"
#include "framework/win/CDocManager.h"
#include "framework/win/CDocTemplate.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CSaveTempFile.h"
#include "framework/win/CTestHold.h"
#include "framework/win/CView.h"
#include "framework/win/CWaitCursor.h"
#include "framework/win/CWinApp.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

namespace {

// The full path, also when it is too long for the program's file calls
// (so that the length can be checked and the message name it).
CString FullPathOf(const char* lpszPathName) {
    char full[MAX_PATH * 4];
    DWORD n = GetFullPathNameA(lpszPathName, sizeof full, full, nullptr);
    return (n > 0 && n < sizeof full) ? CString(full) : CString(lpszPathName);
}

// The program's file calls are ANSI: their names are shorter than MAX_PATH.
bool IsTooLong(const CString& fullPath) { return fullPath.GetLength() >= MAX_PATH; }

CFileException TooLongError(const CString& fullPath) {
    return CFileException(CFileException::badPath, ERROR_FILENAME_EXCED_RANGE,
                          fullPath);
}

// An existing target that we could not write (read-only, locked by another
// program) fails the save before anything is written.
void ThrowIfNotWritable(const CString& target) {
    DWORD attributes = GetFileAttributesA(target);
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // Said outright: a privileged user may open it for writing anyway, and
    // the file would then be replaced despite its flag.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        AfxThrowFileException(CFileException::accessDenied,
                              ERROR_ACCESS_DENIED, target);
    CFile probe;
    CFileException fe;
    if (!probe.Open(target, CFile::modeReadWrite | CFile::shareExclusive,
                    &fe))
        throw fe;
    probe.Close();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::~CDocument() {
    for (CView* view : m_views) view->m_pDocument = nullptr;
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* lpszTitle) {
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
    for (CView* view : m_views)
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(const char* lpszPathName, BOOL bAddToMRU) {
    m_strPathName = FullPathOf(lpszPathName);
    char title[MAX_PATH];
    if (GetFileTitleA(m_strPathName, title, MAX_PATH) == 0)
        SetTitle(title);
    else
        SetTitle(m_strPathName);
    if (bAddToMRU)
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView) {
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    for (auto it = m_views.begin(); it != m_views.end(); ++it)
        if (*it == pView) {
            m_views.erase(it);
            pView->m_pDocument = nullptr;
            if (m_views.empty() && m_bAutoDelete) OnCloseDocument();
            return;
        }
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint,
                               CObject* pHint) {
    for (CView* view : std::vector<CView*>(m_views))
        if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* lpszPathName,
                               BOOL* pbContentLost) {
    if (pbContentLost) *pbContentLost = FALSE;
    CWaitCursor wait;
    CFileException fe;
    CFile* pFile = nullptr;
    if (IsTooLong(FullPathOf(lpszPathName)))
        fe = TooLongError(FullPathOf(lpszPathName));
    else
        pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (!pFile) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE,
                                AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    if (pbContentLost) *pbContentLost = TRUE;
    SetModifiedFlag(TRUE);  // what is shown no longer matches any file
    try {
        ReadDocument(pFile);
    } catch (const CException& e) {
        DeleteContents();
        ReportSaveLoadException(lpszPathName, &e, FALSE,
                                AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    if (pbContentLost) *pbContentLost = FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Reads the whole document from pFile and releases it, also when reading
// fails. A file of zero bytes is not read at all.
void CDocument::ReadDocument(CFile* pFile) {
    try {
        if (pFile->GetLength() != 0) {
            CArchive ar(pFile, CArchive::load);
            Serialize(ar);
            ar.Close();
        }
    } catch (...) {
        ReleaseFile(pFile, TRUE);
        throw;
    }
    ReleaseFile(pFile, FALSE);
}

BOOL CDocument::OnSaveDocument(const char* lpszPathName) {
    CWaitCursor wait;
    CString target = FullPathOf(lpszPathName);
    try {
        if (!SaveToTarget(target)) return FALSE;
    } catch (const CException& e) {
        ReportSaveLoadException(target, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The old file must never be lost to a failed save, so the document goes
// into a temporary file first and replaces the target only once it is
// complete on disk. Where that would lose something of the target's (its
// other names, its permissions) or the folder takes no new file, only
// writing over the target keeps it, with the user's yes.
BOOL CDocument::SaveToTarget(const CString& target) {
    if (IsTooLong(target)) throw TooLongError(target);
    ThrowIfNotWritable(target);
    CFileException fe;
    UINT nIDPrompt = AFX_IDP_FILE_SAVE_IN_PLACE;
    if (SaveThroughTempFile(target, &fe, &nIDPrompt)) return TRUE;
    return SaveInPlace(target, fe, nIDPrompt);
}

// False, with the reason for writing in place, when there was no temporary
// file to be had or it would not keep the target what it is.
BOOL CDocument::SaveThroughTempFile(const CString& target, CFileException* pError,
                                    UINT* pnIDPrompt) {
    CSaveTempFile temp(target);
    temp.RemoveLeftovers();
    if (temp.TargetHasOtherNames()) {
        *pnIDPrompt = AFX_IDP_FILE_SAVE_KEEP_IN_PLACE;
        return FALSE;
    }
    CFile* pFile = nullptr;
    // Between its making and its opening, another program's save to the
    // same target may take the new file for a leftover: make another. Once
    // open, no one else can read it (nor so take it for a leftover) or
    // delete it; writing is shared for the flushes ahead.
    for (int attempt = 0; attempt < 3 && !pFile && temp.Create(pError); ++attempt) {
        pFile = GetFile(temp.GetPath(), CFile::modeReadWrite | CFile::shareDenyRead, pError);
        if (!pFile && pError->m_cause != CFileException::fileNotFound) break;
    }
    if (!pFile) return FALSE;
    if (!temp.KeepsTarget()) {
        ReleaseFile(pFile, TRUE);
        *pnIDPrompt = AFX_IDP_FILE_SAVE_KEEP_IN_PLACE;
        return FALSE;
    }
    WriteDocument(pFile, &temp);
    temp.MoveOverTarget();
    return TRUE;
}

// Writing over the target directly loses it if the save is interrupted, so
// only with the user's yes to nIDPrompt, and only when the file exists to be
// written: a folder that refuses new files refuses a new target too, and a
// full disk would fail again after the old file was truncated.
BOOL CDocument::SaveInPlace(const CString& target, const CFileException& tempError,
                            UINT nIDPrompt) {
    if (GetFileAttributesA(target) == INVALID_FILE_ATTRIBUTES) throw tempError;
    if (nIDPrompt == AFX_IDP_FILE_SAVE_IN_PLACE &&
        (tempError.m_cause == CFileException::diskFull ||
         tempError.m_cause == CFileException::directoryFull))
        throw tempError;
    CString prompt;
    AfxFormatString1(prompt, nIDPrompt, target);
    if (AfxMessageBox(prompt, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, nIDPrompt) != IDYES)
        return FALSE;
    CFileException fe;
    CFile* pFile = GetFile(target, CFile::modeCreate | CFile::modeReadWrite |
                                       CFile::shareExclusive, &fe);
    if (!pFile) throw fe;
    WriteDocument(pFile, nullptr);
    return TRUE;
}

// Writes the document into the opened pFile, flushes it to disk and
// releases it, also when writing fails. Into a temporary file (pTemp), the
// file's first bytes hold the owner mark until everything else is on disk;
// then the file's ownership is recorded beside it, and the second flush puts
// the real first bytes there before the caller renames the file.
// The data goes to disk while the document is being written (where pFile
// lets a second handle flush it), so the first flush waits only for the last
// of it.
void CDocument::WriteDocument(CFile* pFile, CSaveTempFile* pTemp) {
    try {
        CFlushAheadFile ahead(pFile);
        CMarkedFile marked(&ahead);
        CArchive ar(pTemp ? static_cast<CFile*>(&marked) : &ahead, CArchive::store);
        Serialize(ar);
        if (pTemp) CTestHold::At("save-written");
        ar.Close();
        ahead.Flush();
        if (pTemp) {
            pTemp->RecordOwnership(pFile->GetLength());
            marked.Unmark();
            pFile->Flush();
            CTestHold::At("save-unmarked");
        }
    } catch (...) {
        ReleaseFile(pFile, TRUE);
        throw;
    }
    ReleaseFile(pFile, FALSE);
}

CFile* CDocument::GetFile(const char* lpszFileName, UINT nOpenFlags,
                          CFileException* pError) {
    auto* pFile = new CFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return nullptr;
    }
    return pFile;
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort) {
    if (bAbort) {
        pFile->Abort();
    } else {
        try {
            pFile->Close();
        } catch (...) {
            delete pFile;
            throw;
        }
    }
    delete pFile;
}

void CDocument::ReportSaveLoadException(const char* lpszPathName,
                                        const CException* e, BOOL bSaving,
                                        UINT nIDPDefault) {
    CString text;
    if (auto* fe = dynamic_cast<const CFileException*>(e)) {
        // The user knows the document's file, not the temporary one.
        CFileException named(*fe);
        if (lpszPathName && *lpszPathName)
            named.m_strFileName = FullPathOf(lpszPathName);
        text = AfxExceptionMessage(named, nIDPDefault);
    } else if (!bSaving && dynamic_cast<const CArchiveException*>(e)) {
        text = AfxExceptionMessage(*e, nIDPDefault);
    } else {
        AfxLoadString(nIDPDefault, text);
    }
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString name = m_strTitle;
    if (name.IsEmpty()) AfxLoadString(AFX_IDS_UNTITLED, name);
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION,
                          AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

BOOL CDocument::DoFileSave() {
    DWORD attributes = GetFileAttributesA(m_strPathName);
    if (m_strPathName.IsEmpty() || (attributes != INVALID_FILE_ATTRIBUTES &&
                                    (attributes & FILE_ATTRIBUTE_READONLY)))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(const char* lpszPathName, BOOL bReplace) {
    CString newName = lpszPathName;
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty()) {
            newName = m_strTitle;
            // A title may hold characters a file name can't.
            for (const char* bad = "#%;/\\:*?\"<>|"; *bad; ++bad)
                newName.Replace(*bad, '_');
            CString ext;
            if (m_pDocTemplate &&
                m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) &&
                !ext.IsEmpty())
                newName += ext;
        }
        CWinApp* app = AfxGetApp();
        if (!app || !app->m_pDocManager ||
            !app->m_pDocManager->DoPromptFileName(
                newName, AFX_IDS_SAVEFILE,
                OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
                FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(newName)) return FALSE;
    if (bReplace) SetPathName(newName);
    return TRUE;
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

void CDocument::OnCloseDocument() {
    BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;  // the frames must not delete us meanwhile
    while (!m_views.empty()) {
        CView* view = m_views.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame)
            frame->DestroyWindow();
        else
            view->DestroyWindow();
        if (!m_views.empty() && m_views.front() == view) RemoveView(view);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete) delete this;
}
