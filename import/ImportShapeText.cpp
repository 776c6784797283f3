#include "import/ImportShapeText.h"

#include <algorithm>
#include <cstdint>

#include "framework/core/AnsiCodePage.h"
#include "framework/core/CFile.h"
#include "framework/core/CFileContents.h"
#include "framework/core/CFileException.h"
#include "import/CChunkedShapeTextParser.h"
#include "import/CParseHelpers.h"
#include "import/CShapeTextParser.h"

namespace {

// Once the text and the chunks are gone, whether the import succeeded or
// not, the stack of the parse's last helper goes too (see CParseHelpers).
class EndedHelperStacks {
public:
    explicit EndedHelperStacks(bool helpersRun) : m_helpersRun(helpersRun) {}
    ~EndedHelperStacks() {
        if (m_helpersRun) CParseHelpers::ReleaseEndedStacks();
    }

private:
    bool m_helpersRun;
};

}  // namespace

void ImportShapeText(const char* pathName, CShapeArray& shapes) {
    CFile file;
    CFileException error;
    if (!file.Open(pathName, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary, &error))
        throw error;
    ImportShapeText(file, shapes);
}

void ImportShapeText(CFile& file, CShapeArray& shapes) {
    // What the parse's threads take of the address space for good is taken
    // before the text's views (see CParseHelpers).
    uint64_t length = std::min<uint64_t>(file.GetLength(), SIZE_MAX);
    int chunksAhead = CChunkedShapeTextParser::ChunkCountFor(static_cast<size_t>(length));
    EndedHelperStacks stacks(chunksAhead > 1);   // made before the text, gone after it
    if (chunksAhead > 1) CParseHelpers::PrepareThreads(static_cast<size_t>(chunksAhead - 1));
    CFileContents text(file);

    // A large text is parsed in chunks on several threads, and each piece's
    // pages are given back as soon as it is parsed, so that the import never
    // holds the whole text and all the points at once; the rest of the text
    // is freed before the chunks are joined.
    CShapeTextParser parser(AnsiLeadByteTable());
    CChunkedShapeTextParser chunked(parser);
    int chunks = CChunkedShapeTextParser::ChunkCountFor(text.Length());
    try {
        chunked.ParseChunks(text.Data(), text.Length(), chunks, chunks,
                            [&text](size_t offset, size_t length) { text.Discard(offset, length); });
    } catch (...) {
        // What the parse made of a text that was not the file's is no failure of its own.
        text.Release();
        text.CheckRead(file);
        throw;
    }
    text.Release();
    // A page that failed read as zeros: the shapes are not the file's.
    text.CheckRead(file);
    chunked.JoinInto(shapes);
}
