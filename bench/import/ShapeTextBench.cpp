// Throughput of the shape text parser on a generated file of 5,000,000
// points in 100 sections with CR LF line ends, next to two figures measured
// on the same buffer in the same run: counting its lines with memchr (the
// limit: no parser can beat finding the line ends) and a naive parse
// (strchr, strrchr and atoi per line). Both parses run twice: storing their
// points in fresh memory, as an import does (the system maps in and clears
// every page on first touch, which costs about as much as the parse), and in
// memory recycled from the previous run (the parse's own work). Then the
// peak memory of a whole import of the same text from a file.
//
// Usage: bench_import [points] [sections] [scratch file]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "import/CShapeTextParser.h"
#include "import/ImportShapeText.h"

// ---- heap accounting: every allocation of the program goes through here ----
// With recycling on, freed large blocks are kept and handed out again for
// the same size, so a repeated parse runs on memory the system has already
// mapped in: that separates the parser's own work from the cost of first
// touching fresh pages, which an import pays once.
namespace {
std::atomic<size_t> g_liveBytes{0};
std::atomic<size_t> g_peakBytes{0};
bool g_recycle = false;
const size_t kRecycledSize = 64 * 1024;
const size_t kHeader = 16;   // the block's size, keeping 16-byte alignment

struct RecycledBlock {
    RecycledBlock* next;
    size_t size;
};
RecycledBlock* g_recycled = nullptr;

void* TakeRecycled(size_t n) {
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

// Sections of a plotted curve, as a data logger would write them.
std::string GenerateText(long points, int sections) {
    std::string text;
    text.reserve(static_cast<size_t>(points) * 20 + 32 * sections);
    uint32_t seed = 12345;
    char line[64];
    for (int s = 0; s < sections; ++s) {
        text += "[section " + std::to_string(s + 1) + "]\r\n";
        long count = points / sections + (s < points % sections ? 1 : 0);
        for (long i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            int y = static_cast<int>((seed >> 8) % 40001) - 20000;
            int n = std::snprintf(line, sizeof line, "%ld,%d,%ld\r\n", i, y, i % 360);
            text.append(line, static_cast<size_t>(n));
        }
    }
    return text;
}

size_t CountLinesWithMemchr(const char* text, size_t length) {
    size_t lines = 0;
    const char* end = text + length;
    for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
        ++lines;
    return lines;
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

struct Figures {
    double naive = 1e30, parse = 1e30;   // best times, seconds
    long naivePoints = 0, parsedPoints = 0;
};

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
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void Report(const char* what, double seconds, size_t bytes, long points, double limit) {
    std::printf("%-28s %9.1f MB/s %8.2f Mpoints/s %8.1f%% of memchr\n", what, bytes / seconds / 1e6,
                points / seconds / 1e6, 100.0 * (bytes / seconds) / limit);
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
    std::string text = GenerateText(points, sections);
    std::printf("text: %ld points in %d sections, CR LF, %.1f MB, %d-byte points\n", points, sections,
                text.size() / 1e6, static_cast<int>(sizeof(CPoint3D)));

    size_t lines = 0;
    double memchrTime = BestTime(runs, [&] { lines = CountLinesWithMemchr(text.c_str(), text.size()); });
    double limit = text.size() / memchrTime;

    std::vector<char> naiveCopy(text.size() + 1);
    CShapeTextParser parser(nullptr);
    Figures cold, warm;
    for (bool recycle : {false, true}) {
        g_recycle = recycle;
        Figures& f = recycle ? warm : cold;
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
        g_recycle = false;
        FreeRecycled();
    }

    Report("memchr line count (limit)", memchrTime, text.size(), static_cast<long>(lines), limit);
    for (const Figures* f : {&cold, &warm}) {
        const char* memory = f == &cold ? "fresh memory" : "recycled memory";
        std::printf("-- points stored in %s\n", memory);
        Report("naive parse", f->naive, text.size(), f->naivePoints, limit);
        Report("parser", f->parse, text.size(), f->parsedPoints, limit);
        std::printf("parser, %s: %.1f%% of memchr (goal 30%%), %.1fx naive (goal 5x)\n", memory,
                    100.0 * memchrTime / f->parse, f->naive / f->parse);
        if (f->parsedPoints != points || f->naivePoints != points) {
            std::printf("error: expected %ld points, parser %ld, naive %ld\n", points, f->parsedPoints,
                        f->naivePoints);
            return 1;
        }
    }

    // Peak memory of a whole import from the file, the text freed first.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        std::printf("error: cannot write %s\n", path.c_str());
        return 1;
    }
    size_t fileSize = text.size();
    std::string().swap(text);
    std::vector<char>().swap(naiveCopy);
    size_t before = g_liveBytes;
    g_peakBytes.store(before);
    long importedPoints = 0;
    try {
        CShapeArray shapes;
        ImportShapeText(path.c_str(), shapes);
        importedPoints = CountPoints(shapes);
    } catch (const CException&) {
        std::printf("error: import of %s failed\n", path.c_str());
    }
    std::remove(path.c_str());
    size_t peak = g_peakBytes - before;
    // The goal, 32 bytes a point, is twice the 16 bytes of a point in the
    // 32-bit program; a 64-bit build's points are larger.
    double perPoint = (static_cast<double>(peak) - fileSize) / importedPoints;
    std::printf("import peak: %.1f MB = file %.1f MB + %.1f bytes/point = %.2f points' storage per point "
                "(goal: 2, that is 32 bytes with 16-byte points)\n",
                peak / 1e6, fileSize / 1e6, perPoint, perPoint / sizeof(CPoint3D));
    return importedPoints == points ? 0 : 1;
}
