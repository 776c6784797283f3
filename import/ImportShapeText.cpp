#include "import/ImportShapeText.h"

#include <cstdint>
#include <memory>
#include <new>

#include "framework/core/AnsiCodePage.h"
#include "framework/core/CFile.h"
#include "framework/core/CFileException.h"
#include "framework/core/CMemoryException.h"
#include "import/CChunkedShapeTextParser.h"
#include "import/CShapeTextParser.h"

namespace {

// The file's bytes followed by a NUL, read with one read.
std::unique_ptr<char[]> ReadWholeFile(CFile& file, size_t& length) {
    uint64_t fileLength = file.GetLength();
    // One read takes at most a UINT, and the NUL needs a byte of its own.
    if (fileLength >= UINT32_MAX || fileLength >= SIZE_MAX) AfxThrowMemoryException();
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(fileLength) + 1]);
    if (!text) AfxThrowMemoryException();
    length = file.Read(text.get(), static_cast<UINT>(fileLength));
    text[length] = '\0';
    return text;
}

}  // namespace

void ImportShapeText(const char* pathName, CShapeArray& shapes) {
    CFile file;
    CFileException error;
    if (!file.Open(pathName, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary, &error))
        throw error;
    size_t length = 0;
    std::unique_ptr<char[]> text = ReadWholeFile(file, length);

    // A large text is parsed in chunks on several threads; the text is freed
    // before the chunks are joined.
    CShapeTextParser parser(AnsiLeadByteTable());
    CChunkedShapeTextParser chunked(parser);
    int chunks = CChunkedShapeTextParser::ChunkCountFor(length);
    chunked.ParseChunks(text.get(), length, chunks, chunks);
    text.reset();
    chunked.JoinInto(shapes);
}
