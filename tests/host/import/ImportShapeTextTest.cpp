/*
 * Runs ImportShapeText on files on disk and compares the array it fills, turned into plain values
 * by ToReference, with the expected shapes. The fixture gives its tests a fresh folder and an
 * array that already holds two known shapes. An import that succeeds must replace those shapes,
 * while one that fails must throw a CFileException carrying the path and leave them as they were.
 * The last test does without the fixture and imports the sample files from the source tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "framework/core/AnsiCodePage.h"
#include "framework/core/CFile.h"
#include "framework/core/CFileException.h"
#include "import/ImportShapeText.h"
#include "tests/host/import/ShapeTextTestSupport.h"

namespace {

using Shapes = std::vector<ReferenceShape>;

namespace fs = std::filesystem;

// A private folder for the test's files, removed afterwards.
class ImportShapeTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        m_folder = fs::temp_directory_path() / ("korvex-import-" + std::to_string(seed()));
        // create_directory returns false for a folder that already exists, so a clash of random
        // names fails the test instead of sharing, and later removing, another run's files.
        ASSERT_TRUE(fs::create_directory(m_folder));
        // The document's shapes before the import.
        m_shapes.SetSize(2);
        m_shapes.ElementAt(0).m_name = "kept";
        CPoint3D p(1, 2, 3);
        m_shapes.ElementAt(0).Add(p);
        m_shapes.ElementAt(1).m_visible = false;
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string PathOf(const char* name) const { return (m_folder / name).string(); }
    std::string WriteFile(const char* name, const std::string& bytes) {
        std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The shapes SetUp put in, as plain values; the two must be changed together, or the tests of
    // failed imports compare with the wrong state.
    Shapes Before() const { return {{"kept", {{1, 2, 3}}}, {"", {}, false}}; }

    fs::path m_folder;
    CShapeArray m_shapes;
};

// The whole array is compared, so this also shows that "kept" and the hidden shape are gone and
// not merely followed by the new ones.
TEST_F(ImportShapeTextTest, ReadsTheFileIntoNewShapes) {
    std::string path = WriteFile("plane.dat",
                                 "[wing]\r\n0,0,0\r\n10,5,0\r\n20,0,0\r\n[tail]\r\n0,10,0\r\n0,20,0\r\n");
    ImportShapeText(path.c_str(), m_shapes);
    EXPECT_EQ(ToReference(m_shapes), Shapes({{"wing", {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}}},
                                             {"tail", {{0, 10, 0}, {0, 20, 0}}}}));
}

TEST_F(ImportShapeTextTest, EmptyFileGivesOneEmptyVisibleShape) {
    std::string path = WriteFile("empty.dat", "");
    ImportShapeText(path.c_str(), m_shapes);
    EXPECT_EQ(ToReference(m_shapes), Shapes({{"", {}, true}}));
}

TEST_F(ImportShapeTextTest, FileWithNulReadsUpToIt) {
    // The length is given because a string built from the bare literal would end at the first NUL,
    // at offset 10. The 22 bytes are the 21 written out and the literal's own closing NUL.
    std::string path = WriteFile("embedded-nul.dat", std::string("[a]\n1,2,3\n\0[b]\n4,5,6\n", 22));
    ImportShapeText(path.c_str(), m_shapes);
    EXPECT_EQ(ToReference(m_shapes), Shapes({{"a", {{1, 2, 3}}}}));
}

TEST_F(ImportShapeTextTest, MissingFileRaisesFileNotFoundAndKeepsTheShapes) {
    std::string path = PathOf("missing.dat");
    try {
        ImportShapeText(path.c_str(), m_shapes);
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(std::string(e.m_strFileName), path);
    }
    EXPECT_EQ(ToReference(m_shapes), Before());
}

TEST_F(ImportShapeTextTest, FolderInsteadOfFileRaisesAndKeepsTheShapes) {
    std::string folder = m_folder.string();
    try {
        ImportShapeText(folder.c_str(), m_shapes);
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        // Only the presence of a cause is checked here, not which one it is, unlike for the
        // missing file.
        EXPECT_NE(e.m_cause, CFileException::none);
        EXPECT_EQ(std::string(e.m_strFileName), folder);
    }
    EXPECT_EQ(ToReference(m_shapes), Before());
}

#if defined(_WIN32)
// Another program holds the file open: it is not shared, so the import fails.
TEST_F(ImportShapeTextTest, FileHeldOpenRaisesSharingViolationAndKeepsTheShapes) {
    std::string path = WriteFile("held.dat", "[a]\r\n1,2,3\r\n");
    // The holder stays in scope until the test ends, so the file is still open when the import
    // tries to open it.
    CFile holder(path.c_str(), CFile::modeRead | CFile::shareExclusive);
    try {
        ImportShapeText(path.c_str(), m_shapes);
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
        EXPECT_EQ(std::string(e.m_strFileName), path);
    }
    EXPECT_EQ(ToReference(m_shapes), Before());
}
#endif

TEST_F(ImportShapeTextTest, UsesTheSystemCodePage) {
    // With single-byte characters the commas are at 1, 3 and 5, so y is read from "5,6," and gives
    // 5. When 0x81 is a lead byte it takes the comma at 1 with it, the first comma is then at 3,
    // and y is 6. In both readings x starts with a byte that is no digit and gives 0.
    std::string path = WriteFile("dbcs.dat", "\x81,5,6,7\r\n");
    const uint8_t singleByte[256] = {};
    AnsiOverrideLeadBytesForTesting(singleByte);
    ImportShapeText(path.c_str(), m_shapes);
    EXPECT_EQ(ToReference(m_shapes), Shapes({{"", {{0, 5, 7}}}}));

    AnsiOverrideLeadBytesForTesting(JapaneseLikeLeadBytes());
    ImportShapeText(path.c_str(), m_shapes);
    AnsiOverrideLeadBytesForTesting(nullptr);
    EXPECT_EQ(ToReference(m_shapes), Shapes({{"", {{0, 6, 7}}}}));
}

// The sample files: each imports, every line ends with CR LF, and every point
// lies inside a 600 x 400 pixel window.
TEST(ImportShapeTextSamples, DrawInsideTheWindow) {
    const char* source = std::getenv("KORVEX_SOURCE_DIR");
    // Fatal, since building a std::string from a null pointer below would be undefined.
    ASSERT_NE(source, nullptr) << "KORVEX_SOURCE_DIR names the sources (ctest sets it)";
    for (const char* name : {"house.dat", "star.dat", "sine.dat"}) {
        std::string path = std::string(source) + "/samples/" + name;
        SCOPED_TRACE(path);
        std::string bytes;
        {
            // Closed before the import, which does not share the file.
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // A file that could not be opened also ends up as no bytes, and the line-end loop would
        // pass over it without checking anything.
        ASSERT_FALSE(bytes.empty());
        for (size_t lf = bytes.find('\n'); lf != std::string::npos; lf = bytes.find('\n', lf + 1))
            ASSERT_TRUE(lf > 0 && bytes[lf - 1] == '\r') << "line end at " << lf;
        CShapeArray shapes;
        ImportShapeText(path.c_str(), shapes);
        ASSERT_GE(shapes.GetSize(), 2);
        // Both ranges exclude their upper bound: the last pixel allowed is (599, 399).
        for (const ReferenceShape& shape : ToReference(shapes)) {
            EXPECT_FALSE(shape.name.empty());
            EXPECT_GE(shape.points.size(), 2u) << shape.name;
            for (const ReferencePoint& p : shape.points) {
                EXPECT_TRUE(p.x >= 0 && p.x < 600 && p.y >= 0 && p.y < 400)
                    << shape.name << " (" << p.x << "," << p.y << ")";
            }
        }
    }
}

}  // namespace
