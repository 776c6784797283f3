// The temporary file a save writes beside its target and then moves over
// it in one step (names: framework/logic/SaveTempName.h). It is made new,
// with the owner mark of CMarkedFile as its first bytes, so that a later
// save to the same target can tell its leftovers from anyone else's files.
// Unless moved over the target, it is removed when this object ends.
//
// The target is the file itself, not a symbolic link to it: a link is
// followed to its final target, and the temporary file made and moved over
// there, so the link stays a link. The new file gets the target's security
// and attributes before anything is written into it; where it can't (see
// KeepsTarget), only writing over the target in place keeps them.
//
// A leftover is provably a save's own when it is empty (the save ended
// between the file's making and its mark), still starts with the owner mark,
// or is the very file that its ownership record names (SaveRecord.h; the
// save writes the record before it puts the real first bytes over the mark
// and removes it after the move).
//
// Its path may be longer than MAX_PATH (a target near the limit in a deep
// folder); CFile opens such absolute paths through their "\\?\" form.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/CString.h"
#include "framework/logic/SaveRecord.h"
#include "framework/win/HandleOwners.h"

class CFileException;

class CSaveTempFile {
public:
    // target: a full path, of the file or of a link to it.
    explicit CSaveTempFile(const CString& target);
    ~CSaveTempFile();
    CSaveTempFile(const CSaveTempFile&) = delete;
    CSaveTempFile& operator=(const CSaveTempFile&) = delete;

    // Whether the target has other names (hard links), which a new file
    // in its place would not have.
    bool TargetHasOtherNames() const { return m_nTargetNames > 1; }

    // Deletes the leftovers of earlier saves to the same target that never
    // finished: names of the target's pattern that are provably a save's
    // own (see above) and that no one holds open. Returns how many files.
    int RemoveLeftovers();
    // Makes the new, marked file (in place of one made before). False (with
    // *pError filled, naming the target) when the folder takes no new file
    // or the disk is full.
    bool Create(CFileException* pError);
    const CString& GetPath() const { return m_path; }
    // Whether the file made has the target's security (true without a
    // target) and can be moved over the target's final name. Where not,
    // moving it over the target would change who may use the file, or
    // replace a link.
    bool KeepsTarget() const { return m_bKeepsTarget && m_bFinalNamed; }
    // Records that the file of the given length is this save's own; called
    // once it is complete and before its first bytes become the document's.
    // Never raises: without a record the save goes on.
    void RecordOwnership(uint64_t length);
    // Gives it the target's attributes and renames it over the target,
    // replacing it. Raises CFileException naming the target.
    void MoveOverTarget();

private:
    void LookAtTarget();
    bool CarrySecurity(HANDLE hFile);
    void RemoveRecord();

    CString m_target;
    CString m_folder;  // with its trailing backslash
    CString m_name;    // the target's file name
    CString m_path;    // empty until created
    unsigned long m_nTargetNames = 0;
    std::vector<unsigned char> m_targetSecurity;  // its DACL; empty without a target
    SaveRecord m_identity;  // of the file made
    bool m_bIdentified = false;  // m_identity holds the new file's index
    OwnedFile m_record;  // the record, open until removed
    bool m_bKeepsTarget = true;
    bool m_bFinalNamed = true;  // the target's final name is an ANSI one
    bool m_bMoved = false;
};
