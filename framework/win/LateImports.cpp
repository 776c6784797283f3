// System DLLs that a program does not need for its first paint, loaded the
// first time one of their functions is called instead of with the program:
// the common dialogs (comdlg32, which brings shell32 and the spooler with it)
// and the spooler (winspool). Under Wine, loading them at start costs a
// quarter of a minimal program's start-up.
//
// The framework calls these functions as declared in the Windows headers, that
// is through their import pointers (__imp__Name@bytes). This file defines those
// pointers itself, so the linker takes them from here and not from the DLLs'
// import libraries: each starts at a first-call function that loads the DLL
// from the system folder, looks the function up, puts it in the pointer and
// calls it; every later call goes straight to the DLL. (The toolchain's own
// delay-load libraries can not be used: for 32-bit code that calls through
// import pointers, ld leaves their pointers empty.)
//
// A function of these DLLs that is called somewhere but not listed here is
// taken from its import library as usual, and the DLL is loaded with the
// program again; the executable-format test reports that. Add it here, with
// the byte count of its arguments as its decorated name has it.
#include <windows.h>
#include <commdlg.h>
#include <winspool.h>

#include <cstring>

namespace {

// The DLL from the system folder, loaded once; nullptr if it can not be.
HMODULE LoadSystemLibrary(const char* dll) {
    char path[MAX_PATH + 32];
    const UINT length = ::GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    path[length] = '\\';
    std::strcpy(path + length + 1, dll);
    return ::LoadLibraryA(path);
}

FARPROC Resolve(const char* dll, const char* function) {
    HMODULE module = ::GetModuleHandleA(dll);
    if (!module) module = LoadSystemLibrary(dll);
    return module ? ::GetProcAddress(module, function) : nullptr;
}

template <class Fn>
struct LateImport;

template <class R, class... Args>
struct LateImport<R(WINAPI*)(Args...)> {
    using Fn = R(WINAPI*)(Args...);

    // Where the DLL or the function is missing, the call fails as the
    // function fails (FALSE, 0, nullptr) with the loader's error, instead of
    // ending the program.
    template <const char* Dll, const char* Name, Fn* Slot>
    static R WINAPI FirstCall(Args... args) {
        Fn function = reinterpret_cast<Fn>(reinterpret_cast<void*>(Resolve(Dll, Name)));
        if (!function) return R();
        *Slot = function;
        return function(args...);
    }
};

// The bytes of arguments that a stdcall function's decorated name counts.
template <class Fn>
struct ArgumentBytes;

template <class R, class... Args>
struct ArgumentBytes<R(WINAPI*)(Args...)> {
    static constexpr unsigned value = (0u + ... + static_cast<unsigned>((sizeof(Args) + 3) / 4 * 4));
};

constexpr char kComdlg32[] = "comdlg32.dll";
constexpr char kWinspool[] = "winspool.drv";

}  // namespace

// The import pointer of `function` (from `dll`, `bytes` bytes of arguments).
#define KORVEX_LATE_IMPORT(dll, function, bytes)                                        \
    static_assert(ArgumentBytes<decltype(&::function)>::value == bytes,                 \
                  #function ": the byte count of its decorated name");                  \
    namespace {                                                                         \
    constexpr char kName_##function[] = #function;                                      \
    }                                                                                   \
    extern decltype(&::function) g_lateImport_##function                                \
        __asm__("__imp__" #function "@" #bytes);                                        \
    decltype(&::function) g_lateImport_##function =                                     \
        &LateImport<decltype(&::function)>::FirstCall<dll, kName_##function,            \
                                                      &g_lateImport_##function>;

KORVEX_LATE_IMPORT(kComdlg32, GetOpenFileNameA, 4)
KORVEX_LATE_IMPORT(kComdlg32, GetSaveFileNameA, 4)
KORVEX_LATE_IMPORT(kComdlg32, GetFileTitleA, 12)
KORVEX_LATE_IMPORT(kComdlg32, PrintDlgA, 4)
KORVEX_LATE_IMPORT(kComdlg32, PageSetupDlgA, 4)
KORVEX_LATE_IMPORT(kComdlg32, CommDlgExtendedError, 0)

KORVEX_LATE_IMPORT(kWinspool, GetDefaultPrinterA, 8)
KORVEX_LATE_IMPORT(kWinspool, OpenPrinterA, 12)
KORVEX_LATE_IMPORT(kWinspool, ClosePrinter, 4)
KORVEX_LATE_IMPORT(kWinspool, DocumentPropertiesA, 24)
KORVEX_LATE_IMPORT(kWinspool, GetPrinterA, 20)
KORVEX_LATE_IMPORT(kWinspool, EnumPrintersA, 28)
KORVEX_LATE_IMPORT(kWinspool, DeviceCapabilitiesA, 20)
