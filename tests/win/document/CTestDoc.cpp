/*
 * GetFile decides which file the framework gets: none, one with a hook, one that fails part-way,
 * or the ordinary one. The static settings are checked in that order, so an armed hook wins over
 * the failure limits. They are shared by every document of the class and stay set until changed,
 * except the hook, which GetFile disarms as it hands it over.
 */
#include "tests/win/document/CTestDoc.h"

#include <string.h>

#include "framework/core/CFileException.h"
#include "tests/win/document/CFailingFile.h"
#include "tests/win/document/CWriteHookFile.h"

IMPLEMENT_DYNCREATE(CTestDoc, CKorvexDoc)

long CTestDoc::s_failWriteAfter = -1;
long CTestDoc::s_failReadAfter = -1;
bool CTestDoc::s_failWithMemory = false;
bool CTestDoc::s_refuseTempFiles = false;
long CTestDoc::s_hookAfter = -1;
std::function<void()> CTestDoc::s_hook;
std::vector<std::string> CTestDoc::s_filesAsked;

namespace {

bool EndsWithTmp(const char* name) {
    std::string s(name);
    return s.size() >= 4 &&
           _stricmp(s.substr(s.size() - 4).c_str(), ".tmp") == 0;
}

}  // namespace

CFile* CTestDoc::GetFile(const char* lpszFileName, UINT nOpenFlags,
                         CFileException* pError) {
    s_filesAsked.push_back(lpszFileName);
    if (s_refuseTempFiles && EndsWithTmp(lpszFileName)) {
        pError->m_cause = CFileException::accessDenied;
        pError->m_lOsError = ERROR_ACCESS_DENIED;
        pError->m_strFileName = lpszFileName;
        return nullptr;
    }
    // The low two bits of the flags hold the access mode; sharing and create flags are masked off,
    // and files opened for reading leave the hook armed.
    if (s_hookAfter >= 0 && (nOpenFlags & 3) != CFile::modeRead) {
        auto* pFile = new CWriteHookFile(static_cast<UINT>(s_hookAfter), std::move(s_hook));
        // Cleared before the file is used: a save started by the hook calls GetFile again and must
        // not get a second hook file.
        s_hookAfter = -1;
        s_hook = nullptr;
        if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
            delete pFile;
            return nullptr;
        }
        return pFile;
    }
    if (s_failWriteAfter < 0 && s_failReadAfter < 0)
        return CKorvexDoc::GetFile(lpszFileName, nOpenFlags, pError);
    auto room = [](long n) {
        return n < 0 ? CFailingFile::kNever : static_cast<UINT>(n);
    };
    auto* pFile = new CFailingFile(
        room(s_failWriteAfter), room(s_failReadAfter),
        s_failWithMemory ? CFailingFile::memory : CFailingFile::fileError);
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return nullptr;
    }
    return pFile;
}
