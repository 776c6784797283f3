/*
 * Loads the program's strings, fills in their placeholders and shows them in message boxes.
 * AfxReportException ties these together: AfxExceptionMessage chooses a string id by the
 * exception's type and cause, AfxFormatString1 or AfxLoadString makes the text, and AfxMessageBox
 * shows it through the current CAppServices or, without one, directly.
 */
#include "framework/win/AfxMessages.h"

#include "framework/core/CArchiveException.h"
#include "framework/core/CFileException.h"
#include "framework/core/CMemoryException.h"
#include "framework/win/CAppServices.h"

// A null name means the executable itself, so the strings must be linked into it.
HINSTANCE AfxGetResourceHandle() { return GetModuleHandleA(nullptr); }

BOOL AfxLoadString(UINT nID, CString& out) {
    // LoadStringW with a zero buffer size gives a pointer into the resource:
    // the string's whole length without a fixed buffer.
    const wchar_t* text = nullptr;
    int n = LoadStringW(AfxGetResourceHandle(), nID,
                        reinterpret_cast<wchar_t*>(&text), 0);
    // A missing string and an empty one both end here, with out emptied.
    if (n <= 0 || !text) {
        out.Empty();
        return FALSE;
    }
    // Resource strings aren't null-terminated, so the length n is passed and the converted text
    // gets no terminator either. This first call just measures; a double-byte code page can need
    // more bytes than there are characters.
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, n, nullptr, 0, nullptr,
                                    nullptr);
    char* buf = out.GetBufferSetLength(bytes);
    WideCharToMultiByte(CP_ACP, 0, text, n, buf, bytes, nullptr, nullptr);
    out.ReleaseBuffer(bytes);
    return TRUE;
}

void AfxFormatString2(CString& out, UINT nID, const char* lpsz1,
                      const char* lpsz2) {
    CString format;
    AfxLoadString(nID, format);
    // out is cleared before the arguments are read, so neither may point into it. If the string
    // failed to load, out stays empty.
    out.Empty();
    for (int i = 0; i < format.GetLength(); ++i) {
        char c = format[i];
        if (c == '%' && i + 1 < format.GetLength() &&
            (format[i + 1] == '1' || format[i + 1] == '2')) {
            // Inserted text isn't scanned again, so a file name containing "%2" appears as it is.
            // A null argument just removes its placeholder, and any other "%" is copied unchanged.
            const char* arg = format[i + 1] == '1' ? lpsz1 : lpsz2;
            if (arg) out += arg;
            ++i;
        } else {
            out += c;
        }
    }
}

void AfxFormatString1(CString& out, UINT nID, const char* lpsz1) {
    AfxFormatString2(out, nID, lpsz1, nullptr);
}

int AfxMessageBox(const char* lpszText, UINT nType, UINT nIDHelp) {
    if (CAppServices* app = CAppServices::Current())
        return app->DoMessageBox(lpszText, nType, nIDHelp);
    // There is no owner window to disable, so MB_TASKMODAL blocks the thread's top-level windows
    // instead.
    return MessageBoxA(nullptr, lpszText, nullptr, nType | MB_TASKMODAL);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    AfxLoadString(nIDPrompt, text);
    // UINT(-1) stands for no help id given, and the prompt's own id takes its place.
    return AfxMessageBox(text, nType,
                         nIDHelp == UINT(-1) ? nIDPrompt : nIDHelp);
}

// Causes are matched by name, so the prompt ids needn't follow the order of the enum; a cause
// without a case gets the generic prompt.
static UINT FileErrorPrompt(int cause) {
    switch (cause) {
    case CFileException::fileNotFound: return AFX_IDP_FILE_NOT_FOUND;
    case CFileException::badPath: return AFX_IDP_FILE_BAD_PATH;
    case CFileException::tooManyOpenFiles: return AFX_IDP_FILE_TOO_MANY_OPEN;
    case CFileException::accessDenied: return AFX_IDP_FILE_ACCESS_DENIED;
    case CFileException::invalidFile: return AFX_IDP_FILE_INVALID;
    case CFileException::removeCurrentDir: return AFX_IDP_FILE_REMOVE_CURRENT;
    case CFileException::directoryFull: return AFX_IDP_FILE_DIR_FULL;
    case CFileException::badSeek: return AFX_IDP_FILE_BAD_SEEK;
    case CFileException::hardIO: return AFX_IDP_FILE_HARD_IO;
    case CFileException::sharingViolation: return AFX_IDP_FILE_SHARING;
    case CFileException::lockViolation: return AFX_IDP_FILE_LOCKING;
    case CFileException::diskFull: return AFX_IDP_FILE_DISKFULL;
    case CFileException::endOfFile: return AFX_IDP_FILE_EOF;
    default: return AFX_IDP_FILE_GENERIC;
    }
}

CString AfxExceptionMessage(const CException& e, UINT nIDDefault) {
    CString text;
    if (auto* fe = dynamic_cast<const CFileException*>(&e)) {
        AfxFormatString1(text, FileErrorPrompt(fe->m_cause),
                         fe->m_strFileName);
    } else if (auto* ae = dynamic_cast<const CArchiveException*>(&e)) {
        // Every archive error means the file is not what it should be.
        UINT id = ae->m_cause == CArchiveException::endOfFile
                      ? AFX_IDP_ARCH_ENDOFFILE
                      : AFX_IDP_ARCH_BADFORMAT;
        AfxFormatString1(text, id, ae->m_strFileName);
    } else if (dynamic_cast<const CMemoryException*>(&e)) {
        AfxLoadString(AFX_IDP_FAILED_MEMORY_ALLOC, text);
    } else {
        // The caller's default serves just the exceptions that none of the types above matched.
        AfxLoadString(nIDDefault, text);
    }
    return text;
}

void AfxReportException(const CException& e, UINT nIDDefault) {
    AfxMessageBox(AfxExceptionMessage(e, nIDDefault), MB_ICONEXCLAMATION);
}
