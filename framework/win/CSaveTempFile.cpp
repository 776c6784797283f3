#include "framework/win/CSaveTempFile.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/CFileException.h"
#include "framework/logic/CMarkedFile.h"
#include "framework/logic/SaveTempName.h"
#include "framework/win/CTestHold.h"
#include "framework/win/HandleOwners.h"
#include "framework/win/LongPath.h"

namespace {

const unsigned kCounterValues = 0x10000;
const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

CString AnsiName(const wchar_t* wide) {
    char name[MAX_PATH * 4];
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, name, sizeof name, nullptr, &lossy);
    return (n <= 0 || lossy) ? CString() : CString(name);
}

// The "\\?\" spellings GetFinalPathNameByHandle gives, in their plain form.
std::wstring WithoutLongPrefix(const std::wstring& path) {
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + path.substr(8);
    if (path.compare(0, 4, L"\\\\?\\") == 0) return path.substr(4);
    return path;
}

// Where the file of h, opened as path, ends up through its symbolic links
// (on a Unix file system under Wine, too); path itself when the system
// can't tell. Empty when the final name is not one an ANSI program can use:
// then path, an ANSI name, is a link to it.
CString FinalPathOf(HANDLE h, const CString& path) {
    std::wstring final(32768, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, &final[0], static_cast<DWORD>(final.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= final.size()) return path;
    final.resize(n);
    CString ansi = AnsiName(WithoutLongPrefix(final).c_str());
    if (!ansi.IsEmpty() && ansi.CompareNoCase(path) == 0) return path;
    return ansi;
}

// Opens an existing file only when no one else holds it open, with the
// right to delete it through the handle.
OwnedFile OpenAlone(const std::wstring& path) {
    return OwnedFile(CreateFileW(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Deletes the file once it is closed, and closes it.
bool DeleteAndClose(OwnedFile file) {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition,
                                      sizeof disposition) != FALSE;
}

// Up to n of the file's first bytes.
DWORD ReadFirst(HANDLE h, uint8_t* bytes, DWORD n) {
    DWORD got = 0;
    return ReadFile(h, bytes, n, &got, nullptr) ? got : 0;
}

// The file's index on its volume (its inode under Wine) and its length.
// The index is asked of ntdll: GetFileInformationByHandle would ask for the
// volume's serial number too, which costs Wine a look at its mounts (half a
// millisecond), and a file known by its folder needs no volume.
bool IdentityOf(HANDLE h, SaveRecord* pIdentity) {
    struct StatusBlock {
        LONG_PTR status;
        ULONG_PTR information;
    };
    using QueryFn = LONG(WINAPI*)(HANDLE, StatusBlock*, void*, ULONG, int);
    const int kFileInternalInformation = 6;
    static const auto query = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile")));
    StatusBlock io = {};
    LARGE_INTEGER index = {}, length = {};
    if (!query || query(h, &io, &index, sizeof index, kFileInternalInformation) < 0 ||
        !GetFileSizeEx(h, &length))
        return false;
    pIdentity->fileIndex = static_cast<uint64_t>(index.QuadPart);
    pIdentity->fileLength = static_cast<uint64_t>(length.QuadPart);
    return true;
}

// gone: the record names no file there now (none, or another one).
enum class Recorded { removed, gone, held };

// Deletes the file at path if it is the one the record names.
Recorded RemoveIfRecorded(const std::wstring& path, const SaveRecord& record) {
    OwnedFile file = OpenAlone(path);
    if (!file) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? Recorded::gone : Recorded::held;
    }
    SaveRecord found;
    if (!IdentityOf(file.Get(), &found) || !(found == record)) return Recorded::gone;
    return DeleteAndClose(std::move(file)) ? Recorded::removed : Recorded::held;
}

// A file of a temporary name that no one holds is a leftover when it is
// empty (made, not yet marked) or still starts with the owner mark.
bool RemoveIfUnfinished(const std::wstring& path) {
    OwnedFile file = OpenAlone(path);
    if (!file) return false;
    uint8_t first[CMarkedFile::kMarkLength];
    DWORD got = ReadFirst(file.Get(), first, sizeof first);
    LARGE_INTEGER size = {};
    bool leftover = GetFileSizeEx(file.Get(), &size) &&
                    (size.QuadPart == 0 || CMarkedFile::IsMarked(first, got));
    return leftover && DeleteAndClose(std::move(file));
}

// The record name in folder and the file it names, when that is the file;
// the record alone when its file is gone or is another one; neither while
// its file is held open (a save in progress). Returns how many files.
int RemoveRecordedLeftover(const CString& folder, const CString& name) {
    OwnedFile file = OpenAlone(LongWidePath(folder + name));
    if (!file) return 0;
    uint8_t bytes[SaveRecord::kLength + 1];
    DWORD got = ReadFirst(file.Get(), bytes, sizeof bytes);
    SaveRecord record;
    int removed = 0;
    bool stale = got == 0;  // made, not yet written
    if (SaveRecord::Decode(bytes, got, &record)) {
        Recorded found = RemoveIfRecorded(LongWidePath(folder + TempNameOfRecord(name)), record);
        removed += found == Recorded::removed;
        stale = found != Recorded::held;
    }
    if (!stale) return removed;
    return removed + DeleteAndClose(std::move(file));
}

// Each file name in folder that matches pattern.
template <class Visit>
void ForEachName(const CString& folder, const CString& pattern, Visit visit) {
    std::wstring wide = LongWidePath(folder + pattern);
    if (wide.empty()) return;
    WIN32_FIND_DATAW found;
    OwnedFind search(FindFirstFileW(wide.c_str(), &found));
    if (!search) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        CString name = AnsiName(found.cFileName);
        if (!name.IsEmpty()) visit(name);
    } while (FindNextFileW(search.Get(), &found));
}

// The DACL part of a self-relative security descriptor, for comparing.
struct Dacl {
    std::vector<BYTE> descriptor;

    Dacl() = default;
    explicit Dacl(const std::vector<BYTE>& bytes) : descriptor(bytes) {}

    bool Read(HANDLE h) {
        DWORD need = 0;
        for (int attempt = 0; attempt < 2; ++attempt) {
            descriptor.resize(need);
            if (GetKernelObjectSecurity(h, DACL_SECURITY_INFORMATION, descriptor.data(), need, &need))
                return true;
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        }
        descriptor.clear();
        return false;
    }

    ACL* Acl() const {
        BOOL present = FALSE, defaulted = FALSE;
        ACL* acl = nullptr;
        auto* sd = const_cast<BYTE*>(descriptor.data());
        if (!GetSecurityDescriptorDacl(sd, &present, &acl, &defaulted) || !present) return nullptr;
        return acl;
    }
    bool IsProtected() const {
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        auto* sd = const_cast<BYTE*>(descriptor.data());
        return GetSecurityDescriptorControl(sd, &control, &revision) && (control & SE_DACL_PROTECTED);
    }
    bool operator==(const Dacl& other) const {
        ACL* a = Acl();
        ACL* b = other.Acl();
        if (!a || !b) return a == b;
        return a->AclSize == b->AclSize && memcmp(a, b, a->AclSize) == 0 &&
               IsProtected() == other.IsProtected();
    }
};

// Sets the DACL of h as it is given, without the inheritance from the folder
// that SetSecurityInfo would work in (Wine's then gives a new file the
// folder's mode).
bool SetDacl(HANDLE h, ACL* acl, bool isProtected) {
    SECURITY_DESCRIPTOR sd;
    return InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE) &&
           SetSecurityDescriptorControl(&sd, SE_DACL_PROTECTED, isProtected ? SE_DACL_PROTECTED : 0) &&
           SetKernelObjectSecurity(h, DACL_SECURITY_INFORMATION, &sd);
}

// The error names the target, the file being saved, and not the temporary one.
void Fill(CFileException* pError, DWORD error, const CString& target) {
    pError->m_cause = CFileException::OsErrorToException(static_cast<long>(error));
    pError->m_lOsError = static_cast<long>(error);
    pError->m_strFileName = target;
}

}  // namespace

CSaveTempFile::CSaveTempFile(const CString& target) : m_target(target) {
    LookAtTarget();
    int slash = -1;
    for (int i = 0; i < m_target.GetLength(); ++i)
        if (m_target[i] == '\\' || m_target[i] == '/') slash = i;
    m_folder = m_target.Left(slash + 1);
    m_name = m_target.Mid(slash + 1);
}

CSaveTempFile::~CSaveTempFile() {
    if (!m_path.IsEmpty() && !m_bMoved) DeleteFileW(LongWidePath(m_path).c_str());
    RemoveRecord();
}

// One opening of the target tells where its links end, how many names it
// has and who may use it.
void CSaveTempFile::LookAtTarget() {
    OwnedFile target(CreateFileW(LongWidePath(m_target).c_str(), READ_CONTROL, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!target) return;
    CString final = FinalPathOf(target.Get(), m_target);
    // A link to a name this program can't write: a new file could only go
    // in place of the link, so only writing in place keeps the link.
    m_bFinalNamed = !final.IsEmpty();
    if (m_bFinalNamed) m_target = final;
    FILE_STANDARD_INFO info;
    if (GetFileInformationByHandleEx(target.Get(), FileStandardInfo, &info, sizeof info))
        m_nTargetNames = info.NumberOfLinks;
    Dacl security;
    if (security.Read(target.Get())) m_targetSecurity = security.descriptor;
}

// Records first: the file a record names is removed before the sweep of
// unfinished files would pass it by as complete. A record is removed with
// its file, or when its file is gone or is another one; while its file is
// held open (a save in progress), both stay.
int CSaveTempFile::RemoveLeftovers() {
    std::vector<CString> records, temps;
    ForEachName(m_folder, SaveLeftoverPattern(m_name), [&](const CString& name) {
        if (IsSaveRecordName(name, m_name)) records.push_back(name);
        if (IsSaveTempName(name, m_name)) temps.push_back(name);
    });
    int removed = 0;
    for (const CString& name : records) removed += RemoveRecordedLeftover(m_folder, name);
    for (const CString& name : temps) removed += RemoveIfUnfinished(LongWidePath(m_folder + name));
    return removed;
}

bool CSaveTempFile::Create(CFileException* pError) {
    if (!m_path.IsEmpty()) DeleteFileW(LongWidePath(m_path).c_str());
    m_path.Empty();
    unsigned first = GetTickCount() ^ (GetCurrentProcessId() << 4);
    for (unsigned i = 0; i < kCounterValues; ++i) {
        CString path = m_folder + SaveTempName(m_name, first + i);
        std::wstring wide = LongWidePath(path);
        if (wide.empty()) {
            Fill(pError, ERROR_INVALID_NAME, m_target);
            return false;
        }
        OwnedFile file(CreateFileW(wide.c_str(), GENERIC_WRITE | READ_CONTROL | WRITE_DAC, 0,
                                   nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            Fill(pError, error, m_target);
            return false;
        }
        CTestHold::At("save-created");
        // The target's security before the first byte, so that no one who
        // may not read the target reads the new file meanwhile; then the
        // mark, so that the file is a known leftover from then on.
        m_bKeepsTarget = CarrySecurity(file.Get());
        // Without its identity the file only goes unrecorded (RecordOwnership).
        m_bIdentified = IdentityOf(file.Get(), &m_identity);
        DWORD put = 0;
        BOOL ok = WriteFile(file.Get(), CMarkedFile::kMark, CMarkedFile::kMarkLength, &put, nullptr);
        DWORD error = ok ? (put == CMarkedFile::kMarkLength ? 0 : ERROR_DISK_FULL) : GetLastError();
        file.Reset();
        if (error != 0) {
            DeleteFileW(wide.c_str());
            Fill(pError, error, m_target);
            return false;
        }
        m_path = path;
        return true;
    }
    Fill(pError, ERROR_FILE_EXISTS, m_target);
    return false;
}

// Gives the new file h the target's DACL, and says whether it has it now
// (read back: the system may map it to something else).
//
// The DACL is not copied at once. Wine turns a DACL set on a file into its
// Unix mode, and gives the owner's rights to the group as well, with
// execution: a private target's DACL (0600) makes the new file 0770, and
// reads back as the same DACL. So the file is first closed to everyone (an
// empty DACL: mode 0000) and its attributes then give its owner reading and
// writing (0600), which Wine shows as the DACL of every private file. Only
// if that is not the target's DACL (a file on Windows with a DACL of its own)
// is the target's copied.
bool CSaveTempFile::CarrySecurity(HANDLE h) {
    Dacl wanted(m_targetSecurity);
    if (wanted.descriptor.empty()) return true;  // no target, or no security to keep
    Dacl got;
    if (got.Read(h) && got == wanted) return true;

    ACL empty;
    FILE_BASIC_INFO basic = {};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (InitializeAcl(&empty, sizeof empty, ACL_REVISION) && SetDacl(h, &empty, false) &&
        SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic) && got.Read(h) &&
        got == wanted)
        return true;
    return SetDacl(h, wanted.Acl(), wanted.IsProtected()) && got.Read(h) && got == wanted;
}

// Without a record the save goes on: it only loses the proof that would let
// a later save remove this file should this one end between the unmark and
// the move. Not flushed: a record lost with the machine's power costs at
// most a leftover, never the document. Held open until it is removed, so
// that no other save's sweep takes it for a leftover meanwhile.
void CSaveTempFile::RecordOwnership(uint64_t length) {
    if (!m_bIdentified) return;
    m_identity.fileLength = length;
    std::wstring path = LongWidePath(SaveRecordName(m_path));
    OwnedFile record(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!record) return;
    std::vector<uint8_t> bytes = m_identity.Encode();
    DWORD put = 0;
    if (WriteFile(record.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
        put == bytes.size())
        m_record = std::move(record);
    else
        DeleteAndClose(std::move(record));
}

void CSaveTempFile::RemoveRecord() {
    if (m_record) DeleteAndClose(std::move(m_record));
}

// One rename, which nobody can see half done (a replace that first moves the
// old file aside leaves a moment without any). The attributes go over first.
void CSaveTempFile::MoveOverTarget() {
    std::wstring temp = LongWidePath(m_path);
    std::wstring target = LongWidePath(m_target);
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(temp.c_str(), attributes);
    if (!MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        CFileException::ThrowOsError(static_cast<long>(GetLastError()), m_target);
    m_bMoved = true;
    CTestHold::At("save-moved");
    RemoveRecord();
}
