// The import of a file, as the program runs it (the file mapped, cut into
// chunks parsed on several threads), in a process with little address space
// left: the rest is reserved before the import and given back after it.
// Texts of 8 MB whose lines are mostly not points need no more room than
// their own views and their few points, and give what the single parse of
// the same bytes gives; a reservation of one point per line end would need
// sixteen times the text.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/core/AnsiCodePage.h"
#include "framework/core/CException.h"
#include "import/CChunkedShapeTextParser.h"
#include "import/ImportShapeText.h"
#include "model/CPoint3D.h"
#include "tests/win/import/AddressSpaceCap.h"
#include "tests/host/import/ShapeTextTestSupport.h"

namespace {

std::string Repeated(const std::string& s, size_t count) {
    std::string out;
    out.reserve(s.size() * count);
    for (size_t i = 0; i < count; ++i) out += s;
    return out;
}

struct CappedCase {
    const char* title;
    std::string text;
};

const size_t kFreeBytes = 64 << 20;

TEST(ImportShapeTextAddressSpace, TextsOfFewPointsImportInLittleAddressSpace) {
    const std::string nul(1, '\0');
    const CappedCase cases[] = {
        {"100 sections of a header, one point and 84,000 LFs",
         Repeated("[s]\r\n1,2,3\r\n" + std::string(84000, '\n'), 100)},
        {"a header, a point, a NUL, then sections of LFs",
         "[first]\r\n1,2,3\r\n" + nul + Repeated("[b]\n" + std::string(1000, '\n'), 8400)},
    };
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("korvex-capped-" + std::to_string(GetCurrentProcessId()) + ".dat");
    for (const CappedCase& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_GT(CChunkedShapeTextParser::ChunkCountFor(c.text.size()), 1);
        ASSERT_GT(c.text.size() * sizeof(CPoint3D), 2 * kFreeBytes);
        std::ofstream(path, std::ios::binary) << c.text;
        const std::vector<ReferenceShape> expected = ParseText(c.text, AnsiLeadByteTable());

        CShapeArray shapes;
        std::string failure;
        {
            AddressSpaceCap cap(kFreeBytes);
            ASSERT_LE(AddressSpaceCap::LargestReservable(), kFreeBytes);
            try {
                ImportShapeText(path.string().c_str(), shapes);
            } catch (const CException& e) {
                failure = e.GetRuntimeClass()->m_lpszClassName;
            }
        }
        EXPECT_EQ(failure, "");
        EXPECT_TRUE(ToReference(shapes) == expected);
    }
    std::filesystem::remove(path);
}

}  // namespace
