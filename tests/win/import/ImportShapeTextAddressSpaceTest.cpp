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
#include "tests/host/import/ShapeTextTestSupport.h"

namespace {

// Takes every range of address space that the system would give, but
// freeBytes in one piece, for as long as it lives. The ranges are asked of
// the system itself (a reservation anywhere, largest first): under Wine,
// part of what VirtualQuery shows as taken is where new allocations go.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(size_t freeBytes) {
        m_reserved.reserve(4096);   // no allocation once the space is taken
        ReserveAll();
        GiveBack(freeBytes);
    }
    ~AddressSpaceCap() {
        for (void* range : m_reserved) VirtualFree(range, 0, MEM_RELEASE);
    }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

    // The largest range that the system still gives.
    static size_t LargestReservable() {
        for (size_t size = kLargest; size >= kSmallest; size /= 2) {
            if (void* p = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
                VirtualFree(p, 0, MEM_RELEASE);
                return size;
            }
        }
        return 0;
    }

private:
    static const size_t kLargest = size_t(1) << 30;
    static const size_t kSmallest = 64 << 10;   // the allocation granularity

    void ReserveAll() {
        for (size_t size = kLargest; size >= kSmallest && m_reserved.size() < m_reserved.capacity();) {
            if (void* p = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
                if (m_reserved.empty()) m_firstSize = size;
                m_reserved.push_back(p);
            } else {
                size /= 2;
            }
        }
    }

    // Releases the first (largest) reservation and takes back all of it but
    // its first freeBytes.
    void GiveBack(size_t freeBytes) {
        if (m_reserved.empty() || m_firstSize <= freeBytes) return;
        char* range = static_cast<char*>(m_reserved[0]);
        VirtualFree(range, 0, MEM_RELEASE);
        m_reserved[0] = VirtualAlloc(range + freeBytes, m_firstSize - freeBytes, MEM_RESERVE, PAGE_NOACCESS);
    }

    std::vector<void*> m_reserved;
    size_t m_firstSize = 0;
};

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
