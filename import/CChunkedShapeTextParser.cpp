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
#include "import/CTwoPhaseBarrier.h"
#include "import/ShapeTextChunkPlan.h"

struct ParsedShapeTextPiece {
    char* text = nullptr;
    size_t length = 0;       // up to the NUL that ends the piece
    CShape leading;          // the points ahead of the piece's first header
    CShapeArray sections;    // one shape per header, in order
    CShapeArray leadingReserved;   // storage for the leading points, before they are parsed
    CShapeArray reserved;          // storage for the sections, before they are parsed
    bool endsText = false;   // a NUL of the text itself came first
    std::exception_ptr error;
};

namespace {

// Below these sizes a thread costs more than its share of the parse saves
// (see the notes in bench/import). Above them every processor helps: a
// large import spends as much time having the system map in and clear the
// pages of its points as parsing, and both spread over the threads.
const size_t kMinParallelBytes = 4 << 20;
const size_t kMinChunkBytes = 2 << 20;
const int kMaxChunks = 16;

using CPointArray = CArray<CPoint3D, CPoint3D&>;
using ParsedPiece = ParsedShapeTextPiece;

// Appends the storage of one shape, with room for points.
void ReserveShape(CShapeArray& storage, size_t points) {
    int index = storage.GetSize();
    storage.SetSize(index + 1);
    storage.ElementAt(index).Reserve(static_cast<int>(std::min<size_t>(points, INT_MAX)));
}

// Reserves the storage of the piece's leading points and of each of its
// sections, as many as the piece has point lines for them, up to the first
// NUL: blank lines, one-byte lines and what follows a NUL take none. Stops
// early once an earlier piece than index is known to end the text (this one
// is then never parsed). True when a NUL of the text lies in the piece.
bool ReservePiece(ParsedPiece& piece, size_t index, const std::atomic<size_t>& firstEnding) {
    const char* text = piece.text;
    const size_t length = piece.length;
    size_t header = FirstHeaderLine(text, 0, length);
    if (header > 0) {
        // The piece's first line has no LF before it to be counted by.
        PointLineCount leading = CountPointLines(text, 0, header);
        size_t points = leading.points + (StartsPointLine(text) ? 1 : 0);
        if (points > 0) ReserveShape(piece.leadingReserved, points);
        if (leading.end < header) return true;
    }
    while (header < length) {
        if (firstEnding.load(std::memory_order_relaxed) < index) return false;
        size_t next = FirstHeaderLine(text, header + 1, length);
        PointLineCount section = CountPointLines(text, header, next);
        ReserveShape(piece.reserved, section.points);
        if (section.end < next) return true;
        header = next;
    }
    return false;
}

void ReleaseReservations(ParsedPiece& piece) {
    piece.leadingReserved.RemoveAll();
    piece.reserved.RemoveAll();
}

// The parse itself finds a NUL of the text (it stops there): the piece's
// text is not scanned for one beforehand.
void ParsePiece(const CShapeTextParser& parser, ParsedPiece& piece) {
    char* text = piece.text;
    const size_t length = piece.length;
    size_t header = FirstHeaderLine(text, 0, length);
    if (header > 0) {
        // The leading points end at the LF before the header, or with the piece.
        size_t leadingLength = header < length ? header - 1 : length;
        text[leadingLength] = '\0';
        CShapeArray leading;
        size_t stop = parser.Parse(text, leadingLength, leading, 0, &piece.leadingReserved);
        piece.leading.Swap(leading.ElementAt(0));
        if (stop < leadingLength) {
            piece.endsText = true;
            ReleaseReservations(piece);
            return;
        }
    }
    if (header < length) {
        size_t stop = parser.Parse(text + header, length - header, piece.sections, 0, &piece.reserved);
        piece.endsText = header + stop < length;
    }
    ReleaseReservations(piece);   // what a NUL left unused
}

// Each chunk is planned as kPiecesPerChunk pieces, which the threads take in
// turn as they come free: a thread that starts late (they start one after
// another) or that the system runs less takes fewer. A cut goes to the
// first header line up to half a piece past its split point, so that on a
// sectioned file the pieces are uneven rather than a shape cut in two and
// copied when joined.
//
// When the caller gives each piece's text back as it is parsed, an import's
// peak is the whole text (read once to reserve the points' storage) beside
// the points of the first pieces the threads take. More pieces would lower
// it, but cost parse time (see the notes in bench/import).
const int kPiecesPerChunk = 2;

std::vector<size_t> PlanPieces(const char* text, size_t length, int chunkCount) {
    if (chunkCount <= 1) return PlanShapeTextChunks(text, length, chunkCount);
    int pieces = chunkCount > INT_MAX / kPiecesPerChunk ? INT_MAX : chunkCount * kPiecesPerChunk;
    return PlanShapeTextChunks(text, length, pieces, length / static_cast<size_t>(pieces) / 2 + 1);
}

std::vector<ParsedPiece> CutIntoPieces(char* text, size_t length, int chunkCount) {
    std::vector<size_t> starts = PlanPieces(text, length, chunkCount);
    std::vector<ParsedPiece> pieces(starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : length;
        pieces[i].text = text + starts[i];
        pieces[i].length = end - starts[i];
    }
    for (size_t i = 1; i < starts.size(); ++i) text[starts[i] - 1] = '\0';
    return pieces;
}

// The pieces of one parse, planned by the first thread to come and handed
// out in turn to the threads that parse them. Nobody reserves before the
// plan is made and every thread is started, nobody parses before every
// piece's storage is reserved (the notes in bench/import say why).
struct PieceQueue {
    const CShapeTextParser& parser;
    std::vector<ParsedPiece>& pieces;
    char* text;
    size_t length;
    int chunkCount;
    const CChunkedShapeTextParser::PieceDone& pieceDone;
    CTwoPhaseBarrier barrier{};   // tasks: the pieces' reservations
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> planClaimed{false};
    std::atomic<size_t> nextToReserve{0};
    std::atomic<size_t> firstEnding{SIZE_MAX};   // the first piece known to hold a NUL of the text
    std::atomic<bool> failedBeforeParse{false};   // nothing is parsed or given back yet
    std::exception_ptr planError{};

    void PlanIfFirst() {
        if (planClaimed.exchange(true)) return;
        try {
            pieces = CutIntoPieces(text, length, chunkCount);
        } catch (...) {
            planError = std::current_exception();
            failedBeforeParse = true;
            failed = true;
        }
        barrier.Planned(pieces.size());
    }

    void NoteEnding(size_t i) {
        size_t known = firstEnding.load();
        while (i < known && !firstEnding.compare_exchange_weak(known, i)) {
        }
    }

    // Reserves the pieces' storage, taking pieces until none is left, then
    // waits for the other threads' reservations. The pieces after the first
    // NUL of the text need none.
    void ReservePieces() {
        for (size_t i; (i = nextToReserve++) < pieces.size();) {
            if (!failed && i < firstEnding.load()) {
                try {
                    if (ReservePiece(pieces[i], i, firstEnding)) NoteEnding(i);
                } catch (...) {
                    pieces[i].error = std::current_exception();
                    failedBeforeParse = true;
                    failed = true;
                }
            }
            barrier.TaskDone();
        }
        barrier.WaitForTasks();
    }

    // Takes pieces until none is left; after a failure the rest are not
    // worth parsing. Those after the first NUL of the text go unread.
    void ParsePieces() {
        for (size_t i; !failed && (i = next++) < pieces.size();) {
            try {
                if (i <= firstEnding.load()) ParsePiece(parser, pieces[i]);
                else ReleaseReservations(pieces[i]);
                if (pieceDone) pieceDone(static_cast<size_t>(pieces[i].text - text), pieces[i].length + 1);
            } catch (...) {
                pieces[i].error = std::current_exception();
                failed = true;
            }
        }
    }

    // What every thread does, the starting one once it has started the others.
    void Share() {
        PlanIfFirst();
        barrier.WaitForStart();
        ReservePieces();
        ParsePieces();
    }

    static void Help(void* queue) { static_cast<PieceQueue*>(queue)->Share(); }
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
bool RanOutOfMemory(const PieceQueue& queue) {
    if (queue.planError && !IsMemoryFailure(queue.planError)) return false;
    for (const ParsedPiece& piece : queue.pieces)
        if (piece.error && !IsMemoryFailure(piece.error)) return false;
    return true;
}

// The LFs that the cuts overwrote, back in the text.
void RejoinCuts(std::vector<ParsedPiece>& pieces) {
    for (size_t i = 1; i < pieces.size(); ++i) pieces[i].text[-1] = '\n';
}

// The text is planned by the first helper to run while this thread starts
// the others. Every piece's storage is reserved before any thread parses,
// and nobody reserves before every thread is started: under Wine large
// allocations, the first touches of new pages and the start of a thread
// wait for one another (see the notes in bench/import).
//
// False when memory ran out while the text was planned or its storage
// reserved: the cuts are LFs again, nothing was parsed or given back, and
// the single parse can still read the text.
bool CutAndParseOnThreads(const CShapeTextParser& parser, std::vector<ParsedPiece>& pieces, char* text,
                          size_t length, int chunkCount, int threadCount,
                          const CChunkedShapeTextParser::PieceDone& pieceDone) {
    PieceQueue queue{parser, pieces, text, length, chunkCount, pieceDone};
    long long most = std::min<long long>(std::max(threadCount, 1), 1LL * chunkCount * kPiecesPerChunk);
    size_t helperCount = static_cast<size_t>(most) - 1;
    {
        CParseHelpers helpers(&PieceQueue::Help, &queue);
        try {
            helpers.Reserve(helperCount);
            while (helpers.Start()) {
            }
        } catch (...) {
            // No room for more threads: those started and this one share the pieces.
        }
        queue.barrier.ThreadsStarted();
        queue.Share();
    }
    if (queue.failedBeforeParse && RanOutOfMemory(queue)) {
        RejoinCuts(pieces);
        return false;
    }
    if (queue.planError) std::rethrow_exception(queue.planError);
    for (ParsedPiece& piece : pieces)
        if (piece.error) std::rethrow_exception(piece.error);
    return true;
}

// Gives target the points of parts in order: the first one's storage,
// grown once to the exact total; each part copied is freed at once.
void JoinShapeParts(std::vector<CShape*>& parts, CShape& target) {
    long long total = 0;
    for (CShape* part : parts) total += part->GetSize();
    if (total > INT_MAX) AfxThrowMemoryException();
    CPointArray& points = target;
    for (CShape* part : parts) {
        if (part->IsEmpty()) continue;
        if (points.IsEmpty()) {
            points.Swap(*part);
            points.Reserve(static_cast<int>(total));
        } else {
            points.Append(*part);
            part->RemoveAll();
        }
    }
    parts.clear();
}

// The pieces up to the first that a NUL of the text ended.
size_t PiecesInText(const std::vector<ParsedPiece>& pieces) {
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].endsText) return i + 1;
    return pieces.size();
}

void JoinParsedPieces(std::vector<ParsedPiece>& pieces, CShapeArray& result) {
    size_t used = PiecesInText(pieces);
    long long headers = 0;
    for (size_t i = 0; i < used; ++i) headers += pieces[i].sections.GetSize();
    if (headers > INT_MAX) AfxThrowMemoryException();
    result.SetSize(std::max(1, static_cast<int>(headers)));
    std::vector<CShape*> parts;   // of the open shape
    parts.reserve(used + 1);
    int open = 0;
    bool named = false;
    for (size_t i = 0; i < used; ++i) {
        parts.push_back(&pieces[i].leading);
        CShapeArray& sections = pieces[i].sections;
        for (int s = 0; s < sections.GetSize(); ++s) {
            // The first header names the first shape, which keeps the
            // points before it; every later one opens a new shape.
            if (named) JoinShapeParts(parts, result.ElementAt(open++));
            named = true;
            result.ElementAt(open).m_name = std::move(sections.ElementAt(s).m_name);
            parts.push_back(&sections.ElementAt(s));
        }
    }
    JoinShapeParts(parts, result.ElementAt(open));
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

// Runs step; when it fails, the pieces go and the failure travels on, memory
// running out as the framework's memory exception.
template <typename Step>
void CChunkedShapeTextParser::DroppingPiecesOnFailure(Step step) {
    try {
        step();
    } catch (const std::bad_alloc&) {
        m_pieces.clear();
        AfxThrowMemoryException();
    } catch (...) {
        m_pieces.clear();
        throw;
    }
}

void CChunkedShapeTextParser::ParseChunks(char* text, size_t length, int chunkCount, int threadCount,
                                          const PieceDone& pieceDone) {
    m_pieces.clear();
    m_single.RemoveAll();
    if (chunkCount <= 1) {
        m_parser.Parse(text, length, m_single);
        return;
    }
    bool parsed = false;
    DroppingPiecesOnFailure([&] {
        parsed = CutAndParseOnThreads(m_parser, m_pieces, text, length, chunkCount, threadCount, pieceDone);
    });
    if (!parsed) {
        // The pieces' storage was more than memory holds; the text, whole
        // again, may still fit beside its points in one parse.
        m_pieces.clear();
        m_parser.Parse(text, length, m_single);
    }
}

void CChunkedShapeTextParser::JoinInto(CShapeArray& shapes) {
    CShapeArray result;
    if (m_pieces.empty()) {
        result.Swap(m_single);
    } else {
        DroppingPiecesOnFailure([&] { JoinParsedPieces(m_pieces, result); });
        m_pieces.clear();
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
