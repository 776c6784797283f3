// Save and open of a large document, each next to a plain write and read of
// the same bytes in the same run, and the memory an open document holds.
// Under Windows (and Wine) the save and the open are the framework's own
// (CDocument: a temporary file, written, flushed and renamed over the
// target; the open through CFile and CArchive); the plain write is one
// WriteFile plus FlushFileBuffers, the plain read one ReadFile into memory
// just allocated. The native build has no documents: it times CFile and
// CArchive, with the same flush, against the same plain calls. Each figure
// and its yardstick run in alternate rounds. Under Windows, exit code 1
// when a goal is missed.
//
//   bench_document [folder for the scratch file]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "framework/core/CArchive.h"
#include "framework/core/CFile.h"
#include "model/CShapeArray.h"

#ifdef _WIN32
#include "framework/win/CDocument.h"
#endif

namespace {

const int kShapes = 100;
const int kPointsPerShape = 50000;   // 5,000,000 points in all
const int kRounds = 7;

// Live heap bytes, counted by the replaced operator new below.
size_t g_liveBytes = 0;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <class Fn>
double TimeOnce(Fn run) {
    auto start = std::chrono::steady_clock::now();
    run();
    return Seconds(std::chrono::steady_clock::now() - start);
}

template <class Fn>
double BestSeconds(Fn run) {
    double best = 1e30;
    for (int i = 0; i < kRounds; ++i) best = std::min(best, TimeOnce(run));
    return best;
}

// A figure and its yardstick timed in alternate rounds, so that both meet
// the same state of the disk, the cache and the machine's load: each one's
// best round, and the lowest and highest ratio of yardstick to figure within
// a round.
struct Pairing {
    double seconds = 1e30;
    double plainSeconds = 1e30;
    double lowRatio = 1e30;
    double highRatio = 0;
};

template <class Fn, class PlainFn>
Pairing Alternate(Fn run, PlainFn plain) {
    Pairing p;
    for (int i = 0; i < kRounds; ++i) {
        double s = TimeOnce(run);
        double ps = TimeOnce(plain);
        p.seconds = std::min(p.seconds, s);
        p.plainSeconds = std::min(p.plainSeconds, ps);
        p.lowRatio = std::min(p.lowRatio, ps / s);
        p.highRatio = std::max(p.highRatio, ps / s);
    }
    return p;
}

CShapeArray MakeDocument() {
    CShapeArray shapes;
    for (int s = 0; s < kShapes; ++s) {
        CShape shape;
        shape.m_name.Format("shape %d", s);
        shape.m_visible = s % 3 != 0;
        shape.Reserve(kPointsPerShape);
        for (int i = 0; i < kPointsPerShape; ++i) {
            CPoint3D p(i * 7 - s, -i * 3 + s, i ^ s);
            shape.Add(p);
        }
        shapes.Add(shape);
    }
    return shapes;
}

#ifdef _WIN32
// A document whose content is the benchmark's shapes.
class CBenchDocument : public CDocument {
public:
    explicit CBenchDocument(CShapeArray& shapes) : m_shapes(shapes) {}
    void Serialize(CArchive& ar) override { m_shapes.Serialize(ar); }

private:
    CShapeArray& m_shapes;
};

const bool kGoalsApply = true;
const char kSaveWhat[] = "CDocument save: temporary file, flush, rename";
const char kOpenWhat[] = "CDocument open";

void Save(const std::string& path, CShapeArray& shapes) {
    CBenchDocument doc(shapes);
    doc.m_bAutoDelete = FALSE;
    if (!doc.OnSaveDocument(path.c_str())) {
        fprintf(stderr, "save failed\n");
        exit(1);
    }
}

void Open(const std::string& path, CShapeArray& shapes) {
    CBenchDocument doc(shapes);
    doc.m_bAutoDelete = FALSE;
    if (!doc.OnOpenDocument(path.c_str())) {
        fprintf(stderr, "open failed\n");
        exit(1);
    }
}
#else
const bool kGoalsApply = false;
const char kSaveWhat[] = "CFile and CArchive, flushed";
const char kOpenWhat[] = "CFile and CArchive";

void Save(const std::string& path, CShapeArray& shapes) {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    CArchive ar(&file, CArchive::store);
    shapes.Serialize(ar);
    ar.Close();
    file.Flush();
    file.Close();
}

void Open(const std::string& path, CShapeArray& shapes) {
    CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&file, CArchive::load);
    shapes.Serialize(ar);
    ar.Close();
}
#endif

// One write of all the bytes, then the flush to disk the save also does.
void PlainWrite(const std::string& path, const std::vector<char>& bytes) {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Flush();
    file.Close();
}

void PlainRead(const std::string& path, char* buffer, size_t size) {
    CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    if (file.Read(buffer, static_cast<UINT>(size)) != size) {
        fprintf(stderr, "short read\n");
        exit(1);
    }
}

std::string ScratchPath(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "";
    if (dir.empty())
        for (const char* var : {"TMPDIR", "TEMP", "TMP"})
            if (const char* v = getenv(var)) {
                dir = v;
                break;
            }
    if (dir.empty()) dir = ".";
    return dir + "/korvex-bench-document.kvx";
}

// Prints the figure beside its yardstick; false when it misses the goal.
bool Report(const char* what, double bytes, const Pairing& p, const char* plainWhat, double goal) {
    double mbps = bytes / p.seconds / 1e6;
    double plainMbps = bytes / p.plainSeconds / 1e6;
    double ratio = p.plainSeconds / p.seconds;
    printf("%s %8.1f MB/s   %s %8.1f MB/s   %.2fx (goal >= %.1fx; single rounds %.2f-%.2fx) %s\n", what, mbps,
           plainWhat, plainMbps, ratio, goal, p.lowRatio, p.highRatio, ratio >= goal ? "ok" : "BELOW GOAL");
    return ratio >= goal;
}

}  // namespace

void* operator new(size_t n) {
    void* p = std::malloc(n + sizeof(max_align_t));
    if (p == nullptr) throw std::bad_alloc();
    *static_cast<size_t*>(p) = n;
    g_liveBytes += n;
    return static_cast<char*>(p) + sizeof(max_align_t);
}
// The compiler takes p for the pointer operator new returned and warns about
// stepping back to the block malloc gave; that block is exactly what this
// pair of replacements hands out.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    char* base = static_cast<char*>(p) - sizeof(max_align_t);
    g_liveBytes -= *reinterpret_cast<size_t*>(base);
    std::free(base);
}
#pragma GCC diagnostic pop
void* operator new[](size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return operator new(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
    printf("note: built with sanitizers or without optimisation; figures are not meaningful\n");
#endif
    const std::string path = ScratchPath(argc, argv);
    CShapeArray document = MakeDocument();
    const double points = double(kShapes) * kPointsPerShape;

    try {
        Save(path, document);
        std::vector<char> bytes;
        {
            CFile file(path.c_str(), CFile::modeRead);
            bytes.resize(static_cast<size_t>(file.GetLength()));
            file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        }
        printf("document: %d shapes, %.0f points, %.1f MB file, %d-bit build\n", kShapes, points,
               bytes.size() / 1e6, int(sizeof(void*) * 8));

        // Both replace the file the other wrote, of the same size: each
        // frees the old file's blocks (the save when it renames over it, the
        // plain write when it truncates it).
        Pairing save = Alternate([&] { Save(path, document); }, [&] { PlainWrite(path, bytes); });
        Save(path, document);
        double plainRead = BestSeconds([&] { PlainRead(path, bytes.data(), bytes.size()); });
        // The same read into memory just allocated: what any reader pays for
        // memory the system has to map in first.
        Pairing open = Alternate(
            [&] {
                CShapeArray opened;
                Open(path, opened);
            },
            [&] {
                std::unique_ptr<char[]> fresh(new char[bytes.size()]);
                PlainRead(path, fresh.get(), bytes.size());
            });

        size_t before = g_liveBytes;
        CShapeArray opened;
        Open(path, opened);
        double perPoint = double(g_liveBytes - before) / points;

        printf("open, beside a read into memory used before: %.2fx (no goal)\n", plainRead / open.seconds);
        bool met = Report(kSaveWhat, double(bytes.size()), save, "one write + flush", 0.8);
        met &= Report(kOpenWhat, double(bytes.size()), open, "one read into new memory", 0.7);
        // The goal is the 32-bit program's: a vtable pointer and 12 bytes.
        double goal = sizeof(void*) == 4 ? 16.1 : double(sizeof(CPoint3D)) + 0.1;
        printf("memory of the open document: %.2f bytes per point (goal <= %d + small per shape) %s\n", perPoint,
               int(goal), perPoint <= goal ? "ok" : "ABOVE GOAL");
        met &= perPoint <= goal;
        CFile::Remove(path.c_str());
        // The goals are the program's, under Windows or Wine; the native
        // figures are shown beside them for comparison only.
        if (!met && kGoalsApply) return 1;
    } catch (const CException& e) {
        fprintf(stderr, "bench_document: failed with %s\n", e.GetRuntimeClass()->m_lpszClassName);
        return 1;
    }
    return 0;
}
