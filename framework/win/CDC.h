// Device contexts: a screen, printer or preview DC, owned once and released
// when the wrapper goes out of scope.
#pragma once

#include <windows.h>

class CWnd;

class CDC {
public:
    HDC m_hDC = nullptr;
    // The DC of the printer behind a preview (or null).
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE;

    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL Attach(HDC hDC);
    HDC Detach();
    // Deletes an owned DC (CreateDC, CreateCompatibleDC).
    BOOL DeleteDC();
    BOOL CreateDC(const char* driver, const char* device, const char* output,
                  const DEVMODEA* initData);
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL IsPrinting() const { return m_bPrinting; }

    POINT MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

protected:
    BOOL m_bOwned = FALSE;
};

// The DC of a WM_PAINT: BeginPaint ... EndPaint.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps = {};

private:
    HWND m_hWnd;
};

// The DC of a window's client area: GetDC ... ReleaseDC.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

private:
    HWND m_hWnd;
};
