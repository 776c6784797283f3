// Owners of Win32 handles. Each owner holds one handle, releases it when it
// goes out of scope, and can be moved but never copied, so no handle is ever
// released twice or forgotten on an early return or an exception.
//
//   OwnedBitmap bits(CreateBitmap(8, 8, 1, 1, pattern));
//   OwnedBrush brush(CreatePatternBrush(bits.Get()));
//   WindowDC screen(nullptr);
//   SelectGuard select(screen.Get(), brush.Get());   // put back on scope exit
//
// This header is the one place of the framework that calls the release
// functions (DeleteObject, DeleteDC, ReleaseDC, RegCloseKey, GlobalFree,
// DestroyMenu, CloseHandle, FindClose) of the handles it owns.
#pragma once

#include <windows.h>

#include <utility>

#include "framework/core/UniqueResource.h"

namespace handle_owners_detail {
// What "no handle" is for a handle type: null for most, INVALID_HANDLE_VALUE
// for what CreateFile and FindFirstFile give.
template <class Handle>
struct NullIsNone {
    static Handle None() { return nullptr; }
};
struct InvalidValueIsNone {
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
};

// A handle released by a plain function of it.
template <class Handle, BOOL (WINAPI* ReleaseFn)(Handle), class NoHandle>
struct ClosedBy {
    using Resource = Handle;
    static Handle None() { return NoHandle::None(); }
    static void Release(Handle handle) { ReleaseFn(handle); }
};
}  // namespace handle_owners_detail

// The owner of one handle whose release is a plain function of the handle.
template <class Handle, BOOL (WINAPI* ReleaseFn)(Handle),
          class NoHandle = handle_owners_detail::NullIsNone<Handle>>
using UniqueHandle = UniqueOwner<handle_owners_detail::ClosedBy<Handle, ReleaseFn, NoHandle>>;

namespace handle_owners_detail {
// DeleteObject takes an HGDIOBJ; one adapter per handle type keeps the owner
// typed (a pen owner never takes a brush).
template <class Gdi>
BOOL WINAPI DeleteGdiObject(Gdi object) { return ::DeleteObject(object); }
inline BOOL WINAPI CloseRegistryKey(HKEY key) { return ::RegCloseKey(key) == ERROR_SUCCESS; }
inline BOOL WINAPI FreeGlobal(HGLOBAL memory) { return ::GlobalFree(memory) == nullptr; }
}  // namespace handle_owners_detail

// GDI objects.
using OwnedPen = UniqueHandle<HPEN, handle_owners_detail::DeleteGdiObject<HPEN>>;
using OwnedBrush = UniqueHandle<HBRUSH, handle_owners_detail::DeleteGdiObject<HBRUSH>>;
using OwnedBitmap = UniqueHandle<HBITMAP, handle_owners_detail::DeleteGdiObject<HBITMAP>>;
using OwnedFont = UniqueHandle<HFONT, handle_owners_detail::DeleteGdiObject<HFONT>>;
using OwnedRegion = UniqueHandle<HRGN, handle_owners_detail::DeleteGdiObject<HRGN>>;

// A DC the program made (CreateCompatibleDC, CreateDC): deleted.
using OwnedDC = UniqueHandle<HDC, ::DeleteDC>;

// An opened registry key (never one of the predefined roots).
using RegistryKey = UniqueHandle<HKEY, handle_owners_detail::CloseRegistryKey>;

// Global memory, such as the DEVMODE and DEVNAMES of a printer choice.
using GlobalMemory = UniqueHandle<HGLOBAL, handle_owners_detail::FreeGlobal>;

// A menu that belongs to no window (a window destroys its own menu).
using OwnedMenu = UniqueHandle<HMENU, ::DestroyMenu>;

// An open file (CreateFile) and a search of a folder (FindFirstFile): both
// fail with INVALID_HANDLE_VALUE, not null.
using OwnedFile = UniqueHandle<HANDLE, ::CloseHandle, handle_owners_detail::InvalidValueIsNone>;
using OwnedFind = UniqueHandle<HANDLE, ::FindClose, handle_owners_detail::InvalidValueIsNone>;

// A window's DC from GetDC (nullptr: the screen), given back by ReleaseDC.
class WindowDC {
public:
    explicit WindowDC(HWND hWnd) : m_hWnd(hWnd), m_hDC(::GetDC(hWnd)) {}
    // A DC from GetDCEx with `flags` (for example a locked desktop window).
    WindowDC(HWND hWnd, HRGN hClip, DWORD flags)
        : m_hWnd(hWnd), m_hDC(::GetDCEx(hWnd, hClip, flags)) {}
    ~WindowDC() { Reset(); }

    WindowDC(WindowDC&& other) noexcept
        : m_hWnd(other.m_hWnd), m_hDC(std::exchange(other.m_hDC, nullptr)) {}
    WindowDC& operator=(WindowDC&& other) noexcept {
        if (this != &other) {
            Reset();
            m_hWnd = other.m_hWnd;
            m_hDC = std::exchange(other.m_hDC, nullptr);
        }
        return *this;
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC Get() const { return m_hDC; }
    explicit operator bool() const { return m_hDC != nullptr; }

private:
    void Reset() {
        if (m_hDC) ::ReleaseDC(m_hWnd, std::exchange(m_hDC, nullptr));
    }

    HWND m_hWnd = nullptr;
    HDC m_hDC = nullptr;
};

// Selects an object into a DC and puts the one it replaced back on scope
// exit. The guard must end before the object it selected is deleted: declare
// the owner of the object first.
class SelectGuard {
public:
    SelectGuard(HDC hDC, HGDIOBJ object)
        : m_hDC(hDC), m_old(hDC && object ? ::SelectObject(hDC, object) : nullptr) {}
    ~SelectGuard() {
        if (m_old) ::SelectObject(m_hDC, m_old);
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

    // Whether the object went in (SelectObject can fail).
    explicit operator bool() const { return m_old != nullptr; }

private:
    HDC m_hDC;
    HGDIOBJ m_old;
};

// Locks global memory for the guard's life: Get() is the pointer.
template <class T>
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL memory)
        : m_memory(memory), m_p(memory ? static_cast<T*>(::GlobalLock(memory)) : nullptr) {}
    ~GlobalLockGuard() {
        if (m_p) ::GlobalUnlock(m_memory);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    HGLOBAL m_memory;
    T* m_p;
};
