// The temporary file a save writes beside its target and then moves over
// it in one step (names: framework/logic/SaveTempName.h). It is made new,
// with the owner mark of CMarkedFile as its first bytes, so that a later
// save to the same target can tell its leftovers from anyone else's files.
// Unless moved over the target, it is removed when this object ends.
//
// Its path may be longer than MAX_PATH (a target near the limit in a deep
// folder); CFile opens such absolute paths through their "\\?\" form.
#pragma once

#include "framework/core/CString.h"

class CFileException;

class CSaveTempFile {
public:
    // target: a full path.
    explicit CSaveTempFile(const CString& target);
    ~CSaveTempFile();
    CSaveTempFile(const CSaveTempFile&) = delete;
    CSaveTempFile& operator=(const CSaveTempFile&) = delete;

    // Deletes the temporary files of earlier saves to the same target that
    // never finished: names of the target's pattern whose first bytes are
    // the owner mark and that no one holds open. Returns how many.
    int RemoveLeftovers();
    // Makes the new, marked file (in place of one made before). False (with
    // *pError filled, naming the target) when the folder takes no new file
    // or the disk is full.
    bool Create(CFileException* pError);
    const CString& GetPath() const { return m_path; }
    // Gives it the target's attributes and renames it over the target,
    // replacing it. Raises CFileException naming the target.
    void MoveOverTarget();

private:
    CString m_target;
    CString m_folder;  // with its trailing backslash
    CString m_name;    // the target's file name
    CString m_path;    // empty until created
    bool m_bMoved = false;
};
