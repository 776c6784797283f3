#include "import/CChunkedShapeTextParser.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <exception>
#include <new>
#include <thread>
#include <vector>

#include "framework/core/CMemoryException.h"
#include "import/CParseHelpers.h"
#include "import/ShapeTextChunkPlan.h"

struct ParsedShapeTextChunk {
    char* text = nullptr;
    size_t length = 0;       // up to the NUL that ends the chunk
    CShape leading;          // the points ahead of the chunk's first header
    CShapeArray sections;    // one shape per header, in order
    CShapeArray leadingReserved;   // storage for the leading points, before they are parsed
    CShapeArray reserved;          // storage for the sections, before they are parsed
    bool endsText = false;   // a NUL of the text itself came first
    std::exception_ptr error;
};

namespace {

// Under Wine a thread takes most of a millisecond to start, as long as the
// parse of a few hundred kilobytes: below 4 MB the single parse is as fast,
// and a chunk of less than 2 MB does not pay for its thread. Above that,
// every processor helps: a large import spends as much time having the
// system map in and clear the pages of its points as parsing, and both
// spread over the threads.
const size_t kMinParallelBytes = 4 << 20;
const size_t kMinChunkBytes = 2 << 20;
const int kMaxChunks = 16;

using CPointArray = CArray<CPoint3D, CPoint3D&>;
using ParsedChunk = ParsedShapeTextChunk;

// Appends the storage of one shape, with room for points.
void ReserveShape(CShapeArray& storage, size_t points) {
    int index = storage.GetSize();
    storage.SetSize(index + 1);
    storage.ElementAt(index).Reserve(static_cast<int>(std::min<size_t>(points, INT_MAX)));
}

// The line at a chunk's first byte is a point line (the LF before it is the
// cut, or there is none).
bool StartsWithPointLine(const char* text) {
    return text[0] != '\n' && text[0] != '\0' && text[0] != '[' && text[1] != '\n' && text[1] != '\0';
}

// Reserves the storage of the chunk's leading points and of each of its
// sections, as many as the chunk has point lines for them, up to the first
// NUL: blank lines, one-byte lines and what follows a NUL take none. Stops
// early once an earlier chunk than index is known to end the text (this one
// is then never parsed). True when a NUL of the text lies in the chunk.
bool ReserveChunk(ParsedChunk& chunk, size_t index, const std::atomic<size_t>& firstEnding) {
    const char* text = chunk.text;
    const size_t length = chunk.length;
    size_t header = FirstHeaderLine(text, 0, length);
    if (header > 0) {
        PointLineCount leading = CountPointLines(text, 0, header);
        size_t points = leading.points + (StartsWithPointLine(text) ? 1 : 0);
        if (points > 0) ReserveShape(chunk.leadingReserved, points);
        if (leading.end < header) return true;
    }
    while (header < length) {
        if (firstEnding.load(std::memory_order_relaxed) < index) return false;
        size_t next = FirstHeaderLine(text, header + 1, length);
        PointLineCount section = CountPointLines(text, header, next);
        ReserveShape(chunk.reserved, section.points);
        if (section.end < next) return true;
        header = next;
    }
    return false;
}

void ReleaseReservations(ParsedChunk& chunk) {
    chunk.leadingReserved.RemoveAll();
    chunk.reserved.RemoveAll();
}

// The parse itself finds a NUL of the text (it stops there): the chunk's
// text is not scanned for one beforehand.
void ParseChunk(const CShapeTextParser& parser, ParsedChunk& chunk) {
    char* text = chunk.text;
    const size_t length = chunk.length;
    size_t header = FirstHeaderLine(text, 0, length);
    if (header > 0) {
        // The leading points end at the LF before the header, or with the chunk.
        size_t leadingLength = header < length ? header - 1 : length;
        text[leadingLength] = '\0';
        CShapeArray leading;
        size_t stop = parser.Parse(text, leadingLength, leading, 0, &chunk.leadingReserved);
        chunk.leading.Swap(leading.ElementAt(0));
        if (stop < leadingLength) {
            chunk.endsText = true;
            ReleaseReservations(chunk);
            return;
        }
    }
    if (header < length) {
        size_t stop = parser.Parse(text + header, length - header, chunk.sections, 0, &chunk.reserved);
        chunk.endsText = header + stop < length;
    }
    ReleaseReservations(chunk);   // what a NUL left unused
}

// Each chunk is planned as kPiecesPerChunk pieces, which the threads take in
// turn as they come free: a thread that starts late (they start one after
// another) or that the system runs less takes fewer. A cut goes to the first header line up to
// half a piece past its split point, so that on a sectioned file the pieces
// are uneven rather than a shape cut in two and copied when joined.
//
// When the caller gives each piece's text back as it is parsed, an import's
// peak is the whole text (read once to reserve the points' storage) beside
// the points of the first pieces the threads take. More pieces would lower
// it, but four a chunk made the parse of a 5M-point walk about 6% and of
// short numbers about 13% slower under Wine.
const int kPiecesPerChunk = 2;

std::vector<size_t> PlanPieces(const char* text, size_t length, int chunkCount) {
    if (chunkCount <= 1) return PlanShapeTextChunks(text, length, chunkCount);
    int pieces = chunkCount > INT_MAX / kPiecesPerChunk ? INT_MAX : chunkCount * kPiecesPerChunk;
    return PlanShapeTextChunks(text, length, pieces, length / static_cast<size_t>(pieces) / 2 + 1);
}

std::vector<ParsedChunk> CutIntoChunks(char* text, size_t length, int chunkCount) {
    std::vector<size_t> starts = PlanPieces(text, length, chunkCount);
    std::vector<ParsedChunk> chunks(starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : length;
        chunks[i].text = text + starts[i];
        chunks[i].length = end - starts[i];
    }
    for (size_t i = 1; i < starts.size(); ++i) text[starts[i] - 1] = '\0';
    return chunks;
}

// The chunks of one parse, planned by the first thread to come and handed
// out in turn to the threads that parse them.
struct ChunkQueue {
    const CShapeTextParser& parser;
    std::vector<ParsedChunk>& chunks;
    char* text;
    size_t length;
    int chunkCount;
    const CChunkedShapeTextParser::PieceDone& pieceDone;
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> planClaimed{false};
    std::atomic<int> ready{0};   // the plan, and the end of starting helpers
    std::atomic<size_t> nextToReserve{0};
    std::atomic<size_t> reservedCount{0};
    std::atomic<size_t> firstEnding{SIZE_MAX};   // the first chunk known to hold a NUL of the text
    std::atomic<bool> failedBeforeParse{false};   // nothing is parsed or given back yet
    std::exception_ptr planError{};

    void PlanIfFirst() {
        if (planClaimed.exchange(true)) return;
        try {
            chunks = CutIntoChunks(text, length, chunkCount);
        } catch (...) {
            planError = std::current_exception();
            failedBeforeParse = true;
            failed = true;
        }
        ready.fetch_add(1, std::memory_order_release);
    }

    // By yielding, which wakes a thread sooner than a kernel object would.
    void WaitForStart() const {
        while (ready.load(std::memory_order_acquire) < 2) std::this_thread::yield();
    }

    void NoteEnding(size_t i) {
        size_t known = firstEnding.load();
        while (i < known && !firstEnding.compare_exchange_weak(known, i)) {
        }
    }

    // Reserves the chunks' storage, taking chunks until none is left, then
    // waits for the other threads' reservations. The chunks after the first
    // NUL of the text need none.
    void ReserveChunks() {
        for (size_t i; (i = nextToReserve++) < chunks.size();) {
            if (!failed && i < firstEnding.load()) {
                try {
                    if (ReserveChunk(chunks[i], i, firstEnding)) NoteEnding(i);
                } catch (...) {
                    chunks[i].error = std::current_exception();
                    failedBeforeParse = true;
                    failed = true;
                }
            }
            reservedCount.fetch_add(1, std::memory_order_release);
        }
        while (reservedCount.load(std::memory_order_acquire) < chunks.size()) std::this_thread::yield();
    }

    // Takes chunks until none is left; after a failure the rest are not
    // worth parsing. Those after the first NUL of the text go unread.
    void ParseChunks() {
        for (size_t i; !failed && (i = next++) < chunks.size();) {
            try {
                if (i <= firstEnding.load()) ParseChunk(parser, chunks[i]);
                else ReleaseReservations(chunks[i]);
                if (pieceDone) pieceDone(static_cast<size_t>(chunks[i].text - text), chunks[i].length + 1);
            } catch (...) {
                chunks[i].error = std::current_exception();
                failed = true;
            }
        }
    }

    static void Help(void* queue) {
        ChunkQueue& q = *static_cast<ChunkQueue*>(queue);
        q.PlanIfFirst();
        q.WaitForStart();
        q.ReserveChunks();
        q.ParseChunks();
    }
};

bool IsMemoryFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (const CMemoryException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Every failure of the plan and the reservations was memory running out.
bool RanOutOfMemory(const ChunkQueue& queue) {
    if (queue.planError && !IsMemoryFailure(queue.planError)) return false;
    for (const ParsedChunk& chunk : queue.chunks)
        if (chunk.error && !IsMemoryFailure(chunk.error)) return false;
    return true;
}

// The LFs that the cuts overwrote, back in the text.
void RejoinCuts(std::vector<ParsedChunk>& chunks) {
    for (size_t i = 1; i < chunks.size(); ++i) chunks[i].text[-1] = '\n';
}

// Every chunk's storage is reserved before any thread parses. Under Wine
// each large allocation maps memory, which waits for and holds up the
// other threads' first touches of their storage: 80 MB touched on 15
// threads took 13-19 ms in blocks of 5.3 MB, 26-29 ms in blocks of 800 KB
// and 47-53 ms in blocks of 200 KB, each block allocated as it was needed.
//
// The text is planned by the first helper to run while this thread starts
// the others (under Wine they take 0.25-0.4 ms each to start, one after
// another, and the plan 1-1.5 ms). Nobody parses before all of them exist:
// starting a thread maps its stack, and under Wine the creating thread then
// waits on the threads already parsing, whose first touches of their new
// point storage hold the same process-wide memory map (with 14 helpers
// parsing as they came, the last one started 15-19 ms late instead of 7-10).
//
// False when memory ran out while the text was planned or its storage
// reserved: the cuts are LFs again, nothing was parsed or given back, and
// the single parse can still read the text.
bool CutAndParseOnThreads(const CShapeTextParser& parser, std::vector<ParsedChunk>& chunks, char* text,
                          size_t length, int chunkCount, int threadCount,
                          const CChunkedShapeTextParser::PieceDone& pieceDone) {
    ChunkQueue queue{parser, chunks, text, length, chunkCount, pieceDone};
    long long most = std::min<long long>(std::max(threadCount, 1), 1LL * chunkCount * kPiecesPerChunk);
    size_t helperCount = static_cast<size_t>(most) - 1;
    {
        CParseHelpers helpers(&ChunkQueue::Help, &queue);
        try {
            helpers.Reserve(helperCount);
            while (helpers.Start()) {
            }
        } catch (...) {
            // No room for more threads: those started and this one share the chunks.
        }
        queue.ready.fetch_add(1, std::memory_order_release);
        queue.PlanIfFirst();
        queue.WaitForStart();
        queue.ReserveChunks();
        queue.ParseChunks();
    }
    if (queue.failedBeforeParse && RanOutOfMemory(queue)) {
        RejoinCuts(chunks);
        return false;
    }
    if (queue.planError) std::rethrow_exception(queue.planError);
    for (ParsedChunk& chunk : chunks)
        if (chunk.error) std::rethrow_exception(chunk.error);
    return true;
}

// Gives target the points of pieces in order: the first one's storage,
// grown once to the exact total; each piece copied is freed at once.
void JoinPieces(std::vector<CShape*>& pieces, CShape& target) {
    long long total = 0;
    for (CShape* piece : pieces) total += piece->GetSize();
    if (total > INT_MAX) AfxThrowMemoryException();
    CPointArray& points = target;
    for (CShape* piece : pieces) {
        if (piece->IsEmpty()) continue;
        if (points.IsEmpty()) {
            points.Swap(*piece);
            points.Reserve(static_cast<int>(total));
        } else {
            points.Append(*piece);
            piece->RemoveAll();
        }
    }
    pieces.clear();
}

// The chunks up to the first that a NUL of the text ended.
size_t ChunksInText(const std::vector<ParsedChunk>& chunks) {
    for (size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].endsText) return i + 1;
    return chunks.size();
}

void JoinChunks(std::vector<ParsedChunk>& chunks, CShapeArray& result) {
    size_t used = ChunksInText(chunks);
    long long headers = 0;
    for (size_t i = 0; i < used; ++i) headers += chunks[i].sections.GetSize();
    if (headers > INT_MAX) AfxThrowMemoryException();
    result.SetSize(std::max(1, static_cast<int>(headers)));
    std::vector<CShape*> pieces;   // of the open shape
    pieces.reserve(used + 1);
    int open = 0;
    bool named = false;
    for (size_t i = 0; i < used; ++i) {
        pieces.push_back(&chunks[i].leading);
        CShapeArray& sections = chunks[i].sections;
        for (int s = 0; s < sections.GetSize(); ++s) {
            // The first header names the first shape, which keeps the
            // points before it; every later one opens a new shape.
            if (named) JoinPieces(pieces, result.ElementAt(open++));
            named = true;
            result.ElementAt(open).m_name = std::move(sections.ElementAt(s).m_name);
            pieces.push_back(&sections.ElementAt(s));
        }
    }
    JoinPieces(pieces, result.ElementAt(open));
}

}  // namespace

CChunkedShapeTextParser::CChunkedShapeTextParser(const CShapeTextParser& parser) : m_parser(parser) {}

CChunkedShapeTextParser::~CChunkedShapeTextParser() = default;

int CChunkedShapeTextParser::ChunkCountFor(size_t length) {
    if (length < kMinParallelBytes) return 1;
    size_t processors = std::max(std::thread::hardware_concurrency(), 1u);
    size_t count = std::min({processors, static_cast<size_t>(kMaxChunks), length / kMinChunkBytes});
    return static_cast<int>(count);
}

// Runs step; when it fails, the chunks go and the failure travels on, memory
// running out as the framework's memory exception.
template <typename Step>
void CChunkedShapeTextParser::DroppingChunksOnFailure(Step step) {
    try {
        step();
    } catch (const std::bad_alloc&) {
        m_chunks.clear();
        AfxThrowMemoryException();
    } catch (...) {
        m_chunks.clear();
        throw;
    }
}

void CChunkedShapeTextParser::ParseChunks(char* text, size_t length, int chunkCount, int threadCount,
                                          const PieceDone& pieceDone) {
    m_chunks.clear();
    m_single.RemoveAll();
    if (chunkCount <= 1) {
        m_parser.Parse(text, length, m_single);
        return;
    }
    bool parsed = false;
    DroppingChunksOnFailure([&] {
        parsed = CutAndParseOnThreads(m_parser, m_chunks, text, length, chunkCount, threadCount, pieceDone);
    });
    if (!parsed) {
        // The chunks' storage was more than memory holds; the text, whole
        // again, may still fit beside its points in one parse.
        m_chunks.clear();
        m_parser.Parse(text, length, m_single);
    }
}

void CChunkedShapeTextParser::JoinInto(CShapeArray& shapes) {
    CShapeArray result;
    if (m_chunks.empty()) {
        result.Swap(m_single);
    } else {
        DroppingChunksOnFailure([&] { JoinChunks(m_chunks, result); });
        m_chunks.clear();
    }
    shapes.Swap(result);
}

void CChunkedShapeTextParser::Parse(char* text, size_t length, CShapeArray& shapes, int chunkCount,
                                    int threadCount) {
    ParseChunks(text, length, chunkCount, threadCount);
    JoinInto(shapes);
}

void CChunkedShapeTextParser::Parse(char* text, size_t length, CShapeArray& shapes) {
    int chunks = ChunkCountFor(length);
    Parse(text, length, shapes, chunks, chunks);
}
