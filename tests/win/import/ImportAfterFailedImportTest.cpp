// After an import that fails for want of memory, the address space is as
// whole as before it: what imported before imports again. In a process
// with 256 MB of address space left in one piece, a 200 MB text of few
// points imports (its views need one range of its length); a text whose
// points can't be held fails with the memory exception; then the 200 MB
// text imports again. After each import, the largest range that the system
// still gives is what it was after the first one. Anything an import left
// in the middle of that range would split it: a helper thread's stack, a
// heap segment, a view, or what Wine's own libraries take for a thread
// (a heap of 1 MB for each thread that ran out of memory at the same time,
// which VirtualQuery does not show).
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/core/CException.h"
#include "framework/core/CMemoryException.h"
#include "import/CChunkedShapeTextParser.h"
#include "import/ImportShapeText.h"
#include "tests/win/import/AddressSpaceCap.h"

namespace {

const size_t kFreeBytes = 256 << 20;
const size_t kFittingBytes = 200 << 20;   // in long lines: its views, and next to no points
const size_t kFailingBytes = 64 << 20;    // "11" lines: 4 bytes of text, 12 of points each

std::filesystem::path TempPath(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("korvex-") + name + "-" + std::to_string(GetCurrentProcessId()) + ".dat");
}

void WriteRepeated(const std::filesystem::path& path, const std::string& line, size_t bytes) {
    std::string block;
    while (block.size() < (1 << 20)) block += line;
    std::ofstream out(path, std::ios::binary);
    for (size_t written = 0; written < bytes; written += block.size()) out << block;
}

// The class name of what the import raised, or "" when it succeeded.
std::string ImportFailure(const std::filesystem::path& path) {
    CShapeArray shapes;
    try {
        ImportShapeText(path.string().c_str(), shapes);
    } catch (const CException& e) {
        return e.GetRuntimeClass()->m_lpszClassName;
    }
    return "";
}

TEST(ImportAfterFailedImport, WhatImportedBeforeImportsAgain) {
    const std::filesystem::path fitting = TempPath("fitting"), failing = TempPath("failing");
    // A point per 4 KB line.
    WriteRepeated(fitting, "1,2,3" + std::string(4090, ' ') + "\n", kFittingBytes);
    WriteRepeated(failing, "11\n", kFailingBytes);
    ASSERT_GT(CChunkedShapeTextParser::ChunkCountFor(kFailingBytes), 1) << "the failing import runs no helpers";
    {
        AddressSpaceCap cap(kFreeBytes);
        ASSERT_LE(AddressSpaceCap::LargestReservable(), kFreeBytes);
        EXPECT_EQ(ImportFailure(fitting), "") << "the text does not fit in the first place";
        const size_t whole = AddressSpaceCap::LargestReservable();
        EXPECT_EQ(ImportFailure(failing), "CMemoryException");
        EXPECT_EQ(AddressSpaceCap::LargestReservable() >> 10, whole >> 10)
            << "KB: the failed import left memory in the middle of the free range";
        EXPECT_EQ(ImportFailure(fitting), "");
        EXPECT_EQ(AddressSpaceCap::LargestReservable() >> 10, whole >> 10) << "KB, after the second import";
    }
    std::filesystem::remove(fitting);
    std::filesystem::remove(failing);
}

}  // namespace
