// The program's document for the tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "docview/CKorvexDoc.h"

// The program's document; armed by a test, it hands the framework files
// that fail the way a full disk or an unwritable folder would.
class CTestDoc : public CKorvexDoc {
    DECLARE_DYNCREATE(CTestDoc)
public:
    CFile* GetFile(const char* lpszFileName, UINT nOpenFlags,
                   CFileException* pError) override;

    // Writes fail with a full disk once this many bytes went out, reads
    // with a hardware error once this many came in (-1: never); with
    // s_failWithMemory both run out of memory instead.
    static long s_failWriteAfter;
    static long s_failReadAfter;
    static bool s_failWithMemory;
    // Temporary files (*.tmp) can't be opened, as in a folder that takes no
    // new files.
    static bool s_refuseTempFiles;
    // Run once, when this many bytes went into the next file written
    // (-1: never); the file is then written on as usual.
    static long s_hookAfter;
    static std::function<void()> s_hook;
    // Every name GetFile was asked for, in order.
    static std::vector<std::string> s_filesAsked;
};
