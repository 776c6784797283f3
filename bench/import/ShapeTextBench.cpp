// Throughput and memory of the shape text parser, on three generated files
// of 5,000,000 points in 100 sections with CR LF line ends:
//   - a recorded pen walk: x and y a random walk of steps -4..4 inside
//     900 x 600, z a random walk of 9- and 10-digit values (the figures that
//     carry the goals);
//   - short numbers: the point's index, a 5-digit y and a 3-digit z;
//   - signed numbers of varying widths: x and y of 1 to 6 digits with either
//     sign, z of 9 or 10 digits, a tenth of them negative.
// Beside each parse, two figures measured on the same bytes in the same run:
// one vectorised count of the line ends over the whole text (the limit: no
// parser can beat finding the line ends) and a naive parse (strchr, strrchr
// and atoi per line). Both parses run twice: storing their points in fresh
// memory, as an import does (the system maps in and clears every page on
// first touch), and in memory recycled from the previous run (the parse's
// own work). Beside the parser on one thread, the import's parse in chunks
// on several threads (CChunkedShapeTextParser, as many chunks as the import
// takes for these bytes on this machine), on its own copy of the text,
// which it cuts. Then the memory of a whole import of the walk from a file.
//
// Goals for the walk: each parse at >= 25% of the line-end count and >= 5x
// the naive parse, and <= 16 bytes of memory per point beyond the file's
// text (the point's own size in the 32-bit program). The exit status is 1
// when a goal is missed or a count is wrong.
//
// Usage: bench_import [points] [sections] [scratch file]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "import/CChunkedShapeTextParser.h"
#include "import/CShapeTextParser.h"
#include "import/ImportShapeText.h"
#include "import/ShapeTextChunkPlan.h"


// ---- heap accounting: every allocation of the program goes through here ----
// With recycling on, freed large blocks are kept and handed out again for
// the same size, so a repeated parse runs on memory the system has already
// mapped in: that separates the parser's own work from the cost of first
// touching fresh pages, which an import pays once. The pool is shared by the
// threads of a parse in chunks.
namespace {
std::atomic<size_t> g_liveBytes{0};
std::atomic<size_t> g_peakBytes{0};
std::atomic<size_t> g_largestBlock{0};   // of the import's, to tell whether it held the text
bool g_recycle = false;
const size_t kRecycledSize = 64 * 1024;
const size_t kHeader = 16;   // the block's size, keeping 16-byte alignment

struct RecycledBlock {
    RecycledBlock* next;
    size_t size;
};
RecycledBlock* g_recycled = nullptr;
std::mutex g_recycledLock;

void* TakeRecycled(size_t n) {
    std::lock_guard<std::mutex> hold(g_recycledLock);
    for (RecycledBlock** link = &g_recycled; *link; link = &(*link)->next) {
        if ((*link)->size != n) continue;
        RecycledBlock* block = *link;
        *link = block->next;
        return block;
    }
    return nullptr;
}

void* Allocate(size_t n) {
    void* block = g_recycle && n >= kRecycledSize ? TakeRecycled(n) : nullptr;
    if (!block) block = std::malloc(n + kHeader);
    if (!block) throw std::bad_alloc();
    *static_cast<size_t*>(block) = n;
    size_t live = g_liveBytes += n;
    size_t largest = g_largestBlock.load();
    while (n > largest && !g_largestBlock.compare_exchange_weak(largest, n)) {
    }
    size_t peak = g_peakBytes.load();
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void Release(void* p) {
    if (!p) return;
    void* block = static_cast<char*>(p) - kHeader;
    size_t n = *static_cast<size_t*>(block);
    g_liveBytes -= n;
    if (g_recycle && n >= kRecycledSize) {
        std::lock_guard<std::mutex> hold(g_recycledLock);
        RecycledBlock* r = static_cast<RecycledBlock*>(block);
        r->size = n;
        r->next = g_recycled;
        g_recycled = r;
        return;
    }
    std::free(block);
}

void FreeRecycled() {
    while (RecycledBlock* block = g_recycled) {
        g_recycled = block->next;
        std::free(block);
    }
}
}  // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace {

using Clock = std::chrono::steady_clock;

const double kGoalShareOfLimit = 0.25;
const double kGoalTimesNaive = 5.0;
const double kGoalBytesPerPoint = 16.0;

// A small, fast generator, so that making 80 MB of text takes little time.
struct Random {
    uint64_t state;
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    int Step(int range) { return static_cast<int>(Next() % (2 * range + 1)) - range; }
};

int Reflected(int value, int low, int high) {
    if (value < low) return 2 * low - value;
    if (value > high) return 2 * high - value;
    return value;
}

long PointsOfSection(long points, int sections, int s) {
    return points / sections + (s < points % sections ? 1 : 0);
}

// A recorded pen: x, y wander inside 900 x 600, z is a 9- or 10-digit
// reading that drifts.
std::string GenerateWalkText(long points, int sections) {
    std::string text;
    text.reserve(static_cast<size_t>(points) * 22 + 32 * sections);
    Random random{20261222};
    int x = 450, y = 300;
    long long z = 999000000;
    char line[64];
    for (int s = 0; s < sections; ++s) {
        text += "[trace " + std::to_string(s + 1) + "]\r\n";
        for (long i = PointsOfSection(points, sections, s); i > 0; --i) {
            x = Reflected(x + random.Step(4), 0, 899);
            y = Reflected(y + random.Step(4), 0, 599);
            z = std::min(std::max(z + random.Step(1 << 20), 100000000ll), 2147483647ll);
            int n = std::snprintf(line, sizeof line, "%d,%d,%lld\r\n", x, y, z);
            text.append(line, static_cast<size_t>(n));
        }
    }
    return text;
}

// Short numbers: the index, a 5-digit y and a 3-digit z.
std::string GenerateShortText(long points, int sections) {
    std::string text;
    text.reserve(static_cast<size_t>(points) * 20 + 32 * sections);
    uint32_t seed = 12345;
    char line[64];
    for (int s = 0; s < sections; ++s) {
        text += "[section " + std::to_string(s + 1) + "]\r\n";
        long count = PointsOfSection(points, sections, s);
        for (long i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            int y = static_cast<int>((seed >> 8) % 40001) - 20000;
            int n = std::snprintf(line, sizeof line, "%ld,%d,%ld\r\n", i, y, i % 360);
            text.append(line, static_cast<size_t>(n));
        }
    }
    return text;
}

// Numbers as recorded data has them: x and y signed, of 1 to 6 digits that
// vary from line to line, z a 9- or 10-digit value, a tenth of them negative.
std::string GenerateSignedText(long points, int sections) {
    std::string text;
    text.reserve(static_cast<size_t>(points) * 26 + 32 * sections);
    Random random{20270103};
    static const int kWidths[6] = {10, 100, 1000, 10000, 100000, 1000000};
    char line[64];
    for (int s = 0; s < sections; ++s) {
        text += "[record " + std::to_string(s + 1) + "]\r\n";
        for (long i = PointsOfSection(points, sections, s); i > 0; --i) {
            int x = static_cast<int>(random.Next() % kWidths[random.Next() % 6]) * (random.Next() % 2 ? 1 : -1);
            int y = static_cast<int>(random.Next() % kWidths[random.Next() % 6]) * (random.Next() % 2 ? 1 : -1);
            long long z = 100000000ll + random.Next() % 2000000000u;
            if (random.Next() % 10 == 0) z = -z;
            int n = std::snprintf(line, sizeof line, "%d,%d,%lld\r\n", x, y, z);
            text.append(line, static_cast<size_t>(n));
        }
    }
    return text;
}

// The obvious way: cut each line with a NUL, then strchr, strrchr and atoi.
// Works on its own copy of the text, which it cuts.
long NaiveParse(char* text, CShapeArray& shapes) {
    shapes.RemoveAll();
    shapes.SetSize(1);
    CShape* shape = &shapes.ElementAt(0);
    bool named = false;
    long points = 0;
    for (char* line = text; *line;) {
        char* lf = std::strchr(line, '\n');
        char* next = lf ? lf + 1 : line + std::strlen(line);
        if (lf) *lf = '\0';
        if (line[0] == '[') {
            if (named) {
                shapes.SetSize(shapes.GetSize() + 1);
                shape = &shapes.ElementAt(shapes.GetSize() - 1);
            }
            named = true;
            shape->m_name = line + 1;
        } else if (line[0] && line[1]) {
            char* first = std::strchr(line, ',');
            char* last = std::strrchr(line, ',');
            CPoint3D p(first ? std::atoi(line) : 0, first && last > first ? std::atoi(first + 1) : 0,
                       std::atoi(last ? last + 1 : line));
            shape->Add(p);
            ++points;
        }
        line = next;
    }
    return points;
}

long CountPoints(const CShapeArray& shapes) {
    long points = 0;
    for (int i = 0; i < shapes.GetSize(); ++i) points += shapes.ElementAt(i).GetSize();
    return points;
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Best of a few runs, in seconds.
template <class F>
double BestTime(int runs, F&& run) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        run();
        best = std::min(best, Seconds(start));
    }
    return best;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

struct Parses {
    double naive = 1e30, parse = 1e30, chunked = 1e30;   // best times, seconds
    long naivePoints = 0, parsedPoints = 0, chunkedPoints = 0;
};

// The naive parse, the parser and the parse in chunks, best of runs, in
// fresh or recycled memory.
Parses TimeParses(const std::string& text, bool recycle, int runs, int chunks) {
    std::vector<char> naiveCopy(text.size() + 1);
    CShapeTextParser parser(nullptr);
    Parses f;
    g_recycle = recycle;
    for (int i = 0; i < runs + recycle; ++i) {   // a warm run first fills the pool
        std::memcpy(naiveCopy.data(), text.c_str(), text.size() + 1);
        CShapeArray shapes;
        auto start = Clock::now();
        f.naivePoints = NaiveParse(naiveCopy.data(), shapes);
        f.naive = std::min(f.naive, Seconds(start));
    }
    for (int i = 0; i < runs + recycle; ++i) {
        CShapeArray shapes;
        auto start = Clock::now();
        parser.Parse(text.c_str(), text.size(), shapes);
        f.parse = std::min(f.parse, Seconds(start));
        f.parsedPoints = CountPoints(shapes);
    }
    std::vector<char> chunkedCopy(text.size() + 1);
    for (int i = 0; i < runs + recycle; ++i) {
        std::memcpy(chunkedCopy.data(), text.c_str(), text.size() + 1);
        CShapeArray shapes;
        auto start = Clock::now();
        CChunkedShapeTextParser(parser).Parse(chunkedCopy.data(), text.size(), shapes, chunks, chunks);
        f.chunked = std::min(f.chunked, Seconds(start));
        f.chunkedPoints = CountPoints(shapes);
    }
    g_recycle = false;
    FreeRecycled();
    return f;
}

void Report(const char* what, double seconds, size_t bytes, long points, double limitSeconds) {
    std::printf("  %-30s %8.1f MB/s %7.2f Mpoints/s %6.1f%% of the line-end count\n", what,
                bytes / seconds / 1e6, points / seconds / 1e6, 100.0 * limitSeconds / seconds);
}

// "x% of the line-end count (goal >= 25%: met), yx naive (goal >= 5x:
// met)" for one parse; returns whether both goals are met.
bool ReportGoals(const char* what, const char* memory, double limit, double naive, double parse) {
    double share = limit / parse, times = naive / parse;
    std::printf("  %s, %s: %.1f%% of the line-end count (goal >= %.0f%%: %s), %.1fx naive (goal >= %.0fx: %s)\n",
                what, memory, 100.0 * share, 100.0 * kGoalShareOfLimit, Verdict(share >= kGoalShareOfLimit), times,
                kGoalTimesNaive, Verdict(times >= kGoalTimesNaive));
    return share >= kGoalShareOfLimit && times >= kGoalTimesNaive;
}

// Times one text; returns false when a goal that applies to it is missed or
// a count is wrong.
bool MeasureText(const char* title, const std::string& text, long points, bool withGoals, int runs) {
    std::printf("%s: %ld points, %.1f MB, %.1f bytes a line\n", title, points, text.size() / 1e6,
                static_cast<double>(text.size()) / points);
    size_t lineEnds = 0;
    double limit = BestTime(runs, [&] { lineEnds = CountLineEnds(text.c_str(), 0, text.size()); });
    Report("line-end count (limit)", limit, text.size(), static_cast<long>(lineEnds), limit);
    const int chunks = CChunkedShapeTextParser::ChunkCountFor(text.size());
    char chunkedTitle[64];
    std::snprintf(chunkedTitle, sizeof chunkedTitle, "parse in %d chunks, %d threads", chunks, chunks);
    bool ok = true;
    for (bool recycle : {false, true}) {
        Parses f = TimeParses(text, recycle, runs, chunks);
        const char* memory = recycle ? "recycled memory" : "fresh memory";
        std::printf(" points stored in %s\n", memory);
        Report("naive parse", f.naive, text.size(), f.naivePoints, limit);
        Report("parser", f.parse, text.size(), f.parsedPoints, limit);
        Report(chunkedTitle, f.chunked, text.size(), f.chunkedPoints, limit);
        if (withGoals) {
            ok = ReportGoals("parser", memory, limit, f.naive, f.parse) && ok;
            ok = ReportGoals(chunkedTitle, memory, limit, f.naive, f.chunked) && ok;
        } else {
            std::printf("  parser, %s: %.1f%% of the line-end count, %.1fx naive\n", memory, 100.0 * limit / f.parse,
                        f.naive / f.parse);
            std::printf("  %s, %s: %.1f%% of the line-end count, %.1fx naive\n", chunkedTitle, memory,
                        100.0 * limit / f.chunked, f.naive / f.chunked);
        }
        if (f.parsedPoints != points || f.naivePoints != points || f.chunkedPoints != points) {
            std::printf("error: expected %ld points, parser %ld, in chunks %ld, naive %ld\n", points, f.parsedPoints,
                        f.chunkedPoints, f.naivePoints);
            ok = false;
        }
    }
    return ok;
}

// Imports text from a file as the program does: the peak of the heap beyond
// the file's own buffer, and what the shapes keep, per point.
bool MeasureImportMemory(std::string text, long points, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        std::printf("error: cannot write %s\n", path.c_str());
        return false;
    }
    size_t fileSize = text.size();
    std::string().swap(text);
    size_t before = g_liveBytes;
    g_peakBytes.store(before);
    g_largestBlock.store(0);
    long importedPoints = 0;
    size_t kept = 0;
    try {
        CShapeArray shapes;
        ImportShapeText(path.c_str(), shapes);
        importedPoints = CountPoints(shapes);
        kept = g_liveBytes - before;
    } catch (const CException&) {
        std::printf("error: import of %s failed\n", path.c_str());
    }
    std::remove(path.c_str());
    if (importedPoints != points) {
        std::printf("error: the import gave %ld points of %ld\n", importedPoints, points);
        return false;
    }
    size_t peak = g_peakBytes - before;
    // The import reads the text into the heap, or maps the file (then the
    // text's pages are the system's cache, not the heap's).
    bool textOnHeap = g_largestBlock >= fileSize;
    double peakPerPoint = (static_cast<double>(peak) - (textOnHeap ? fileSize : 0)) / importedPoints;
    double keptPerPoint = static_cast<double>(kept) / importedPoints;
    // The goal is the 32-bit program's point, a 64-bit build's point where
    // that is larger, and 1% on top for the shapes' own records and names.
    double point = std::max(kGoalBytesPerPoint, static_cast<double>(sizeof(CPoint3D)));
    bool met = peakPerPoint <= point * 1.01;
    char source[64] = "the file mapped, not on the heap, +";
    if (textOnHeap) std::snprintf(source, sizeof source, "the text read, %.1f MB, +", fileSize / 1e6);
    std::printf("import memory: peak %.1f MB = %s %.2f bytes/point (goal <= %.0f, +1%% for "
                "shapes and names: %s); the shapes keep %.2f bytes/point; a point is %d bytes in this build\n",
                peak / 1e6, source, peakPerPoint, point, Verdict(met), keptPerPoint, static_cast<int>(sizeof(CPoint3D)));
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    long points = argc > 1 ? std::atol(argv[1]) : 5000000;
    int sections = argc > 2 ? std::atoi(argv[2]) : 100;
    std::string path = argc > 3 ? argv[3]
                                : (std::filesystem::temp_directory_path() / "korvex-bench-import.dat").string();
    const int runs = 5;

#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
    std::printf("warning: built with sanitizers or without optimisation: the figures mean little\n");
#endif
    if (!ProcessorHasSse2()) std::printf("warning: the line-end count runs without SSE2: the limit is low\n");
    std::printf("%ld points in %d sections, CR LF; best of %d runs\n", points, sections, runs);
    bool ok = MeasureText("short numbers", GenerateShortText(points, sections), points, false, runs);
    ok = MeasureText("signed numbers of varying widths", GenerateSignedText(points, sections), points, false, runs) &&
         ok;
    std::string walk = GenerateWalkText(points, sections);
    ok = MeasureText("pen walk, 9- and 10-digit z", walk, points, true, runs) && ok;
    ok = MeasureImportMemory(std::move(walk), points, path) && ok;
    return ok ? 0 : 1;
}
