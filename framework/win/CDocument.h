// A document: its data (in the derived class), its title and path, its
// modified flag and its views; opening, saving and the save question.
#pragma once

#include <vector>

#include "framework/core/CString.h"
#include "framework/win/CCmdTarget.h"

class CArchive;
class CDocTemplate;
class CFile;
class CFileException;
class CFrameWnd;
class CSaveTempFile;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // Takes the path (made absolute) and its file title; optionally adds it
    // to the recent-file list.
    virtual void SetPathName(const char* lpszPathName, BOOL bAddToMRU = TRUE);

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) {
        m_bModified = bModified;
    }

    // Views.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_views; }
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0,
                        CObject* pHint = nullptr);
    void UpdateFrameCounts();

    // The life of the document's content.
    virtual void DeleteContents() {}
    virtual BOOL OnNewDocument();
    // Reads the file. On failure (reported), *pbContentLost says whether
    // the load had begun, so the content is gone and the caller must make
    // the document a new one; when FALSE the file never opened and the
    // document, its modified flag included, is as it was.
    virtual BOOL OnOpenDocument(const char* lpszPathName,
                                BOOL* pbContentLost = nullptr);
    // Writes a temporary file beside the target, flushes it and moves it
    // over the target in one step: a failed save (reported) leaves the old
    // file as it was.
    virtual BOOL OnSaveDocument(const char* lpszPathName);
    virtual void OnCloseDocument();
    // Shows the message for a failed load or save of lpszPathName; file
    // errors always name that file.
    virtual void ReportSaveLoadException(const char* lpszPathName,
                                         const CException* e, BOOL bSaving,
                                         UINT nIDPDefault);

    // The file the document is read from or written to: a new, opened CFile,
    // or null with *pError filled. ReleaseFile closes it (or, with bAbort,
    // abandons it without raising) and deletes it.
    virtual CFile* GetFile(const char* lpszFileName, UINT nOpenFlags,
                           CFileException* pError);
    virtual void ReleaseFile(CFile* pFile, BOOL bAbort);

    // The save question: TRUE when the caller may go on (saved, not
    // wanted, or nothing to save), FALSE when the user cancelled or the
    // save failed.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // Save As when lpszPathName is null (or bReplace and the name shall
    // change); Save otherwise. TRUE when the document was written.
    virtual BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();

    void OnFileSave();
    void OnFileSaveAs();

    CDocTemplate* m_pDocTemplate = nullptr;
    // Deleted when its last view goes away.
    BOOL m_bAutoDelete = TRUE;

    DECLARE_MESSAGE_MAP()

protected:
    // Save: check the target can be written, write a temporary file beside
    // it and move that over the target, or, when no temporary file can be
    // made there, write in place if the user says so. FALSE when the user
    // said no; raises on failure.
    BOOL SaveToTarget(const CString& target);
    BOOL SaveThroughTempFile(const CString& target, CFileException* pError, UINT* pnIDPrompt);
    BOOL SaveInPlace(const CString& target, const CFileException& tempError, UINT nIDPrompt);
    void WriteDocument(CFile* pFile, CSaveTempFile* pTemp);
    void ReadDocument(CFile* pFile);

    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_views;
};
