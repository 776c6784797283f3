#include "framework/win/CDocument.h"

#include "framework/core/CArchive.h"
#include "framework/core/CArchiveException.h"
#include "framework/core/CFile.h"
#include "framework/core/CFileException.h"
#include "framework/win/AfxMessages.h"
#include "framework/win/CDocManager.h"
#include "framework/win/CDocTemplate.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CView.h"
#include "framework/win/CWinApp.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

namespace {

CString FullPathOf(const char* lpszPathName) {
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(lpszPathName, MAX_PATH, full, nullptr);
    return (n > 0 && n < MAX_PATH) ? CString(full) : CString(lpszPathName);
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

CString FolderOf(const CString& path) {
    int slash = -1;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == '\\' || path[i] == '/') slash = i;
    return slash < 0 ? CString(".") : path.Left(slash + 1);
}

// A new, empty file with a unique name in the target's folder.
bool CreateTempFileBeside(const CString& target, CString& temp,
                          CFileException* pError) {
    char name[MAX_PATH];
    if (!GetTempFileNameA(FolderOf(target), "kvx", 0, name)) {
        long error = static_cast<long>(GetLastError());
        pError->m_cause = CFileException::OsErrorToException(error);
        pError->m_lOsError = error;
        pError->m_strFileName = target;
        return false;
    }
    temp = name;
    return true;
}

// Puts the complete temporary file in the target's place with one rename,
// which nobody can see half done (a replace that first moves the old file
// aside leaves a moment without any). The target's attributes go over first.
void MoveOverTarget(const CString& temp, const CString& target) {
    DWORD attributes = GetFileAttributesA(target);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesA(temp, attributes);
    if (!MoveFileExA(temp, target,
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        CFileException::ThrowOsError(static_cast<long>(GetLastError()), target);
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

BOOL CDocument::OnOpenDocument(const char* lpszPathName) {
    CFileException fe;
    CFile* pFile =
        GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (!pFile) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE,
                                AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE);  // dirty while loading: a failed load resets it
    try {
        ReadDocument(pFile);
    } catch (const CException& e) {
        DeleteContents();
        ReportSaveLoadException(lpszPathName, &e, FALSE,
                                AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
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
    CString target = FullPathOf(lpszPathName);
    try {
        SaveToTarget(target);
    } catch (const CException& e) {
        ReportSaveLoadException(target, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The old file must never be lost to a failed save, so the document goes
// into a temporary file first and replaces the target only once it is
// complete on disk.
void CDocument::SaveToTarget(const CString& target) {
    ThrowIfNotWritable(target);
    const UINT writeFlags =
        CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive;
    CString temp;
    CFileException fe;
    CFile* pFile = nullptr;
    if (CreateTempFileBeside(target, temp, &fe)) {
        pFile = GetFile(temp, writeFlags, &fe);
        if (!pFile) ::DeleteFileA(temp);
    }
    if (!pFile) {
        // A folder we may not create files in, while the file itself may be
        // written: save in place. A full disk would only fail again, after
        // the old file was truncated.
        if (fe.m_cause == CFileException::diskFull ||
            fe.m_cause == CFileException::directoryFull)
            throw fe;
        pFile = GetFile(target, writeFlags, &fe);
        if (!pFile) throw fe;
        WriteDocument(pFile);
        return;
    }
    try {
        WriteDocument(pFile);
        MoveOverTarget(temp, target);
    } catch (...) {
        ::DeleteFileA(temp);
        throw;
    }
}

// Writes the document into the opened pFile, flushes it to disk and
// releases it, also when writing fails.
void CDocument::WriteDocument(CFile* pFile) {
    try {
        CArchive ar(pFile, CArchive::store);
        Serialize(ar);
        ar.Close();
        pFile->Flush();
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
