/*
 * Wraps GDI calls on one device context around a line strategy that may still hold undrawn lines.
 * Calls that change state which those lines depend on go through Settle first, and calls that put
 * dots on the device ask BeginDrawing, which can refuse them; plain queries and the text and
 * background colours go straight to GDI. The handle in m_hDC is merely used, while m_owned also
 * holds it when this object must delete it. Attaching, detaching, moving and deleting keep these
 * two, m_hAttribDC and the line strategy in step.
 */
#include "framework/win/CDC.h"

#include <utility>

#include "framework/win/CWnd.h"

CDC::~CDC() {
    // Members are destroyed after this body, so kept lines are drawn while an owned DC still
    // exists.
    Flush();
    // m_owned deletes a DC this object made or was given.
}

CDC::CDC(CDC&& other) noexcept { *this = std::move(other); }

CDC& CDC::operator=(CDC&& other) noexcept {
    // Without this test, moving an object to itself would delete its own DC in the next step.
    if (this == &other) return *this;
    DeleteDC();
    m_lines.TakeFrom(other.m_lines);
    m_hDC = std::exchange(other.m_hDC, nullptr);
    m_hAttribDC = std::exchange(other.m_hAttribDC, nullptr);
    m_bPrinting = std::exchange(other.m_bPrinting, FALSE);
    m_owned = std::move(other.m_owned);
    return *this;
}

HDC CDC::GetSafeHdc() const {
    // The result is ignored on purpose: the caller gets the handle even while recording, and the
    // call itself notes that other drawing may follow.
    m_lines.BeginOtherDrawing();
    return m_hDC;
}

BOOL CDC::Attach(HDC hDC) {
    // Refusing a second handle keeps the present one from being lost; a null from a failed GDI
    // create call also ends here as FALSE.
    if (!hDC || m_hDC) return FALSE;
    m_hDC = m_hAttribDC = hDC;
    m_lines.SetDC(hDC);
    return TRUE;
}

BOOL CDC::AttachOwned(HDC hDC) {
    // On FALSE ownership has not passed, and hDC remains the caller's to delete.
    if (!Attach(hDC)) return FALSE;
    m_owned.Reset(hDC);
    return TRUE;
}

HDC CDC::Detach() {
    m_lines.SetDC(nullptr);
    // Gives up ownership without deleting, so the returned handle stays valid and an owned DC
    // becomes the caller's to delete.
    m_owned.Detach();
    m_hAttribDC = nullptr;
    return std::exchange(m_hDC, nullptr);
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // The line strategy must let go of the DC before m_owned deletes it.
    m_lines.SetDC(nullptr);
    m_owned.Reset();
    m_hDC = m_hAttribDC = nullptr;
    return TRUE;
}

BOOL CDC::CreateDC(const char* driver, const char* device, const char* output,
                   const DEVMODEA* initData) {
    // Checked before creating, since AttachOwned would refuse the new DC and nobody would delete
    // it.
    if (m_hDC) return FALSE;
    return AttachOwned(::CreateDCA(driver, device, output, initData));
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    if (m_hDC) return FALSE;
    return AttachOwned(::CreateCompatibleDC(pDC ? pDC->GetSafeHdc() : nullptr));
}

BOOL CDC::PolylineTo(const POINT* pts, int count) {
    if (!BeginDrawing()) return FALSE;
    return ::PolylineTo(m_hDC, pts, static_cast<DWORD>(count));
}

// ---- device and coordinates -------------------------------------------------

int CDC::GetDeviceCaps(int nIndex) const {
    // With m_hAttribDC set apart, a preview drawn on the screen gets the printer's figures, such
    // as its resolution.
    return ::GetDeviceCaps(m_hAttribDC ? m_hAttribDC : m_hDC, nIndex);
}

int CDC::SetMapMode(int nMapMode) {
    // Kept lines belong to the old mapping and must be drawn before it changes; the origin and
    // extent setters settle for the same reason.
    Settle();
    return ::SetMapMode(m_hDC, nMapMode);
}

int CDC::GetMapMode() const { return ::GetMapMode(m_hDC); }

POINT CDC::SetWindowOrg(int x, int y) {
    Settle();
    POINT old = {0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

SIZE CDC::SetWindowExt(int cx, int cy) {
    Settle();
    SIZE old = {0, 0};
    ::SetWindowExtEx(m_hDC, cx, cy, &old);
    return old;
}

POINT CDC::SetViewportOrg(int x, int y) {
    Settle();
    POINT old = {0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

SIZE CDC::SetViewportExt(int cx, int cy) {
    Settle();
    SIZE old = {0, 0};
    ::SetViewportExtEx(m_hDC, cx, cy, &old);
    return old;
}

void CDC::LPtoDP(POINT* pts, int count) const {
    ::LPtoDP(m_hDC, pts, count);
}

void CDC::DPtoLP(POINT* pts, int count) const {
    ::DPtoLP(m_hDC, pts, count);
}

// ---- state ------------------------------------------------------------------

int CDC::SaveDC() {
    // GDI saves the current position along with the rest of the state, so it must be up to date
    // first.
    Settle();
    return ::SaveDC(m_hDC);
}

BOOL CDC::RestoreDC(int nSavedDC) {
    Settle();
    return ::RestoreDC(m_hDC, nSavedDC);
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
    // A kept line must be drawn with the pen that was selected when it was made.
    Settle();
    return ::SelectObject(m_hDC, hObject);
}

HGDIOBJ CDC::SelectStockObject(int nIndex) {
    return SelectObject(::GetStockObject(nIndex));
}

int CDC::SetROP2(int nDrawMode) {
    Settle();
    return ::SetROP2(m_hDC, nDrawMode);
}

// The background and text colours change no line that the DC keeps (it
// keeps only solid pens' lines), so these settle nothing.
int CDC::SetBkMode(int nBkMode) {
    return ::SetBkMode(m_hDC, nBkMode);
}

COLORREF CDC::SetBkColor(COLORREF color) {
    return ::SetBkColor(m_hDC, color);
}

COLORREF CDC::SetTextColor(COLORREF color) {
    return ::SetTextColor(m_hDC, color);
}

// ---- clipping ---------------------------------------------------------------

int CDC::GetClipBox(RECT* rect) const { return ::GetClipBox(m_hDC, rect); }

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    Settle();
    return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}

int CDC::SelectClipRgn(HRGN hRgn) {
    // A null hRgn removes the clipping region, which would otherwise let kept lines spill outside
    // it.
    Settle();
    return ::SelectClipRgn(m_hDC, hRgn);
}

// ---- other drawing ----------------------------------------------------------

void CDC::FillSolidRect(const RECT& r, COLORREF color) {
    if (!BeginDrawing()) return;
    // An opaque text call with no characters fills the rectangle with the background colour, so no
    // brush is needed; the old colour is put back afterwards.
    COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillRect(const RECT& r, HBRUSH hBrush) {
    if (!BeginDrawing()) return;
    ::FillRect(m_hDC, &r, hBrush);
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    if (!BeginDrawing()) return FALSE;
    return ::Rectangle(m_hDC, left, top, right, bottom);
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
    if (!BeginDrawing()) return FALSE;
    return ::PatBlt(m_hDC, x, y, w, h, rop);
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc,
                 DWORD rop) {
    if (!BeginDrawing()) return FALSE;
    // Taking the source's handle also draws the lines it still keeps, so the copy includes them.
    // Raster operations without a source may pass null.
    HDC src = pSrc ? pSrc->GetSafeHdc() : nullptr;
    return ::BitBlt(m_hDC, x, y, w, h, src, xSrc, ySrc, rop);
}

// ---- printing ---------------------------------------------------------------

int CDC::StartDoc(const DOCINFOA* pDocInfo) {
    Settle();
    return ::StartDocA(m_hDC, pDocInfo);
}

int CDC::StartPage() {
    Settle();
    return ::StartPage(m_hDC);
}

int CDC::EndPage() {
    // Kept lines must reach the device before their page is closed.
    Settle();
    return ::EndPage(m_hDC);
}

int CDC::EndDoc() {
    Settle();
    return ::EndDoc(m_hDC);
}

int CDC::AbortDoc() {
    Settle();
    return ::AbortDoc(m_hDC);
}

// ---- window DCs -------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
    // EndPaint releases the DC, so it is let go of first; the base destructor then finds no handle
    // to draw on.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}
