/*
 * Shows a row or block of image buttons and turns clicks on them into WM_COMMAND messages for the
 * frame. The button list is the shared state: SetButtons fills it, ApplyLayout gives its items
 * their rectangles, and painting, hit testing and the tooltips read those rectangles, so a change
 * of list, sizes or docking needs a new layout before they are right again. A press lives in
 * m_iPressed from button-down to button-up or loss of capture, and the update handlers change the
 * same style bits that the press does. The images are one bitmap strip, recoloured to the system
 * colours when loaded.
 */
#include "framework/win/CToolBar.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "framework/logic/CommandString.h"
#include "framework/logic/ToolBarLayout.h"
#include "framework/win/AfxMessages.h"
#include "framework/win/GeometryWin.h"
#include "framework/win/CCmdUI.h"
#include "framework/win/CDC.h"
#include "framework/win/CDockContext.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/HandleOwners.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
    ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
    ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
    ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
END_MESSAGE_MAP()

namespace {

// The resource type LoadToolBar looks for. It holds only sizes and ids; the images are a separate
// bitmap resource under the same id.
const WORD kToolbarResourceType = 241;
// Given as the wrap width of a docked bar; a floating bar wraps at m_nMRUWidth instead.
const int kOneRow = ToolBarLayout::kOneRow;

// The state an update handler gives a toolbar button.
class CToolCmdUI : public CCmdUI {
public:
    explicit CToolCmdUI(CToolBar* pBar) : m_pBar(pBar) {}
    // Reads the style afresh and changes only its own bits, so a check mark set by the same
    // handler survives.
    void Enable(BOOL bOn) override {
        UINT style = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex));
        style = bOn ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED);
        // A button grayed while held down must not stay sunken. m_iPressed is left alone;
        // OnLButtonUp sends no command because it tests TBBS_DISABLED again.
        if (!bOn) style &= ~TBBS_PRESSED;
        m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), style);
        m_bEnableChanged = TRUE;
    }
    // Any nonzero value counts as checked, so an indeterminate 2 looks the same as 1.
    void SetCheck(int nCheck) override {
        UINT style = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex));
        style = nCheck ? (style | TBBS_CHECKED) : (style & ~TBBS_CHECKED);
        m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), style);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    // The buttons show images only, so a text meant for a menu item has no place here.
    void SetText(const char*) override {}

private:
    CToolBar* m_pBar;
};

POINT PointOf(LPARAM lParam) {
    // The halves are signed: with the mouse captured, the pointer can be left of or above the bar.
    // A low word of 0xFFFB must give -5, not 65531.
    return POINT{static_cast<short>(LOWORD(lParam)),
                 static_cast<short>(HIWORD(lParam))};
}

// The system colour that stands for a colour of the classic 16-colour
// palette in button images, or CLR_INVALID.
COLORREF SystemColorFor(const RGBQUAD& q) {
    COLORREF c = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    // Only exact matches are replaced: RGB(192, 192, 192) becomes the button face, while RGB(191,
    // 192, 192) keeps its own colour.
    switch (c) {
    case RGB(0, 0, 0): return GetSysColor(COLOR_BTNTEXT);
    case RGB(128, 128, 128): return GetSysColor(COLOR_BTNSHADOW);
    case RGB(192, 192, 192): return GetSysColor(COLOR_BTNFACE);
    case RGB(255, 255, 255): return GetSysColor(COLOR_BTNHIGHLIGHT);
    default: return CLR_INVALID;
    }
}

}  // namespace

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // The bar starts with an empty rectangle; its real size is what the layout methods report.
    return CreateEx(pParentWnd, 0, dwStyle, RECT{0, 0, 0, 0}, nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, RECT,
                        UINT nID) {
    AfxInitBarControls();
    // The low word holds the bar styles, the high word the window's.
    m_dwStyle = dwStyle & 0xFFFF;
    // Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive, and a double click between the buttons
    // could not toggle docking. The class brush fills the space around the buttons with the face
    // colour.
    const char* cls = RegisterFrameworkClass(
        CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr);
    RECT none = {0, 0, 0, 0};
    if (!CWnd::CreateEx(0, cls, nullptr,
                        (dwStyle & 0xFFFF0000) | WS_CLIPSIBLINGS, none,
                        pParentWnd, nID))
        return FALSE;
    AttachToFrame(pParentWnd);
    if (m_dwStyle & CBRS_TOOLTIPS) UpdateToolTips();
    return TRUE;
}

// Loads the button list and the images of the same id. The list is checked and the bitmap loaded
// before sizes or buttons change, so a failure up to there leaves the bar as it was.
BOOL CToolBar::LoadToolBar(UINT nIDResource) {
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC found = FindResourceA(hInst, MAKEINTRESOURCEA(nIDResource),
                                MAKEINTRESOURCEA(kToolbarResourceType));
    HGLOBAL loaded = found ? LoadResource(hInst, found) : nullptr;
    const WORD* data =
        loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
    if (!data) return FALSE;
    DWORD bytes = SizeofResource(hInst, found);
    // Four words come first: a version that must be 1, the image width, the image height and the
    // number of items. The ids follow.
    if (bytes < 4 * sizeof(WORD) || data[0] != 1) return FALSE;
    int count = data[3];
    // The ids must lie wholly inside the resource: 10 items need (4 + 10) * 2 = 28 bytes.
    if (bytes < (4 + static_cast<DWORD>(count)) * sizeof(WORD) ||
        data[1] == 0 || data[2] == 0)
        return FALSE;
    std::vector<UINT> ids(data + 4, data + 4 + count);
    if (!LoadBitmap(nIDResource)) return FALSE;
    // A button is 7 pixels larger than its image each way, so a 16 x 15 image gets a 23 x 22
    // button.
    SetSizes(SIZE{data[1] + 7, data[2] + 7}, SIZE{data[1], data[2]});
    return SetButtons(ids.data(), count);
}

// Builds the images and their mask in local owners and hands them to the members only at the end,
// so that a failed load keeps the old pictures.
BOOL CToolBar::LoadBitmap(UINT nIDResource) {
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC found = FindResourceA(hInst, MAKEINTRESOURCEA(nIDResource),
                                reinterpret_cast<LPCSTR>(RT_BITMAP));
    HGLOBAL loaded = found ? LoadResource(hInst, found) : nullptr;
    const BYTE* data =
        loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    DWORD bytes = found ? SizeofResource(hInst, found) : 0;
    if (!data || bytes < sizeof(BITMAPINFOHEADER)) return FALSE;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(data);
    if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biWidth <= 0 ||
        header->biHeight == 0)
        return FALSE;
    // The number of palette entries: a 4-bit image with biClrUsed 0 has 1 << 4 = 16. Above 8 bits
    // it is 0, so the loop below recolours nothing.
    int colors = header->biBitCount <= 8
                     ? (header->biClrUsed ? static_cast<int>(header->biClrUsed)
                                          : 1 << header->biBitCount)
                     : 0;
    // The pixels start here. With a 40-byte header and 16 colours that is 40 + 16 * 4 = 104 bytes
    // in.
    DWORD infoSize = header->biSize + colors * sizeof(RGBQUAD);
    if (bytes <= infoSize) return FALSE;

    // The classic grays, black and white take the system's 3-D colours.
    std::vector<BYTE> info(data, data + infoSize);
    // The palette is changed in the copy, as resource memory is read-only; the pixels are still
    // taken from the resource itself.
    auto* palette = reinterpret_cast<RGBQUAD*>(info.data() + header->biSize);
    for (int i = 0; i < colors; ++i) {
        COLORREF c = SystemColorFor(palette[i]);
        if (c == CLR_INVALID) continue;
        // RGBQUAD stores blue first, the reverse of a COLORREF's red, green, blue.
        palette[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
    }
    OwnedBitmap image;
    {
        WindowDC screen(nullptr);
        // Made for the screen's colour format, the one the bar paints in; the changed palette is
        // applied during this conversion.
        image.Reset(CreateDIBitmap(
            screen.Get(), reinterpret_cast<const BITMAPINFOHEADER*>(info.data()),
            CBM_INIT, data + infoSize,
            reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS));
    }
    if (!image) return FALSE;

    // The mask for grayed images: background is the face and the white.
    int w = header->biWidth, h = header->biHeight < 0 ? -header->biHeight
                                                      : header->biHeight;
    // One bit per pixel: 1 for background, 0 for the shape that DrawButton embosses.
    OwnedBitmap mask(CreateBitmap(w, h, 1, 1, nullptr));
    {
        OwnedDC src(CreateCompatibleDC(nullptr)), dst(CreateCompatibleDC(nullptr));
        SelectGuard inSrc(src.Get(), image.Get()), inDst(dst.Get(), mask.Get());
        // Copying colour to monochrome gives 1 where a pixel equals the source's background colour
        // and 0 elsewhere. This pass marks the face colour. It works because the image already has
        // the system colours.
        SetBkColor(src.Get(), GetSysColor(COLOR_BTNFACE));
        BitBlt(dst.Get(), 0, 0, w, h, src.Get(), 0, 0, SRCCOPY);
        SetBkColor(src.Get(), GetSysColor(COLOR_BTNHIGHLIGHT));
        // SRCPAINT ORs the highlight pixels into the first result; SRCCOPY would lose the face
        // pixels marked before.
        BitBlt(dst.Get(), 0, 0, w, h, src.Get(), 0, 0, SRCPAINT);
    }

    m_hbmImages = std::move(image);
    m_hbmMask = std::move(mask);
    // Kept so that OnSysColorChange can load the same bitmap again.
    m_nIDBitmap = nIDResource;
    if (m_hWnd) Invalidate();
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    ApplyLayout();
}

// Replaces the whole list. Separators use up no image: for the ids A, ID_SEPARATOR, B the images
// are 0, none, 1. A null array gives every item the id 0.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        Button b;
        b.nID = lpIDArray ? lpIDArray[i] : 0;
        if (b.nID == ID_SEPARATOR)
            b.nStyle = TBBS_SEPARATOR;
        else
            b.iImage = image++;
        m_buttons.push_back(b);
    }
    // Both are indices into the old list and could now name a different button or none.
    m_iHot = m_iPressed = -1;
    ApplyLayout();
    return TRUE;
}

UINT CToolBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[nIndex].nID : 0;
}

// Finds the first item with this id, or -1.
int CToolBar::CommandToIndex(UINT nID) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[i].nID == nID) return i;
    return -1;
}

void CToolBar::GetItemRect(int nIndex, RECT* lpRect) const {
    *lpRect = nIndex >= 0 && nIndex < GetCount() ? m_buttons[nIndex].rect
                                                 : RECT{0, 0, 0, 0};
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[nIndex].nStyle : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    // Update handlers set the same state over and over; without this test each of those calls
    // would repaint the button.
    if (m_buttons[nIndex].nStyle == nStyle) return;
    m_buttons[nIndex].nStyle = nStyle;
    // Only the look is refreshed. The rectangles stay as they are until the next ApplyLayout.
    InvalidateButton(nIndex);
}

int CToolBar::GetRowCount() const {
    std::vector<Rect> rects;
    // Counts the rows of the layout in force, from the stored rectangles, instead of arranging the
    // buttons anew.
    for (const Button& b : m_buttons) rects.push_back(ToRect(b.rect));
    return Layout().RowCount(rects);
}

// ---- layout -------------------------------------------------------------

ToolBarLayout CToolBar::Layout() const {
    // Built on each call from the current styles and button size, so there is no stored layout to
    // go stale.
    std::vector<bool> separators;
    separators.reserve(m_buttons.size());
    for (const Button& b : m_buttons)
        separators.push_back((b.nStyle & TBBS_SEPARATOR) != 0);
    return ToolBarLayout(ToSize(m_sizeButton), std::move(separators));
}

// Calculates only and stores nothing in the bar, so sizes can be tried out freely. The rectangles
// come back in button order, which ApplyLayout relies on.
SIZE CToolBar::LayoutItems(int wrapWidth, BOOL bVertical,
                           std::vector<RECT>* pRects) const {
    std::vector<Rect> rects;
    Size size = Layout().Arrange(wrapWidth, bVertical != FALSE, &rects);
    pRects->clear();
    for (const Rect& r : rects) pRects->push_back(ToRECT(r));
    return ToSIZE(size);
}

SIZE CToolBar::CalcFixedLayout(BOOL, BOOL bHorz) {
    std::vector<RECT> rects;
    SIZE inside = LayoutItems(kOneRow, !bHorz, &rects);
    return AddInsets(inside, bHorz ? kStyleHorzDock : kStyleVertDock);
}

SIZE CToolBar::CalcDynamicLayout(int nLength, DWORD dwMode) {
    // A docked bar is a single row or column, whatever length is asked for.
    if (dwMode & (LM_HORZDOCK | LM_VERTDOCK))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0,
                               (dwMode & LM_HORZDOCK) != 0);
    RECT in = CalcInsets(kStyleFloating);
    int wrap = m_nMRUWidth;
    if (!(dwMode & LM_MRUWIDTH)) {
        BOOL byHeight = (dwMode & LM_LENGTHY) != 0;
        // nLength is the outer size, so the border is taken off first: with insets of 3 on each
        // side, 100 leaves 94 for the buttons. LM_LENGTHY means the length is a height.
        int length = nLength - (byHeight ? in.top + in.bottom : in.left + in.right);
        wrap = Layout().WrapWidthFor(length, byHeight != FALSE);
    }
    std::vector<RECT> rects;
    SIZE inside = LayoutItems(wrap, FALSE, &rects);
    // Without LM_COMMIT this is only a question about size, and the remembered width must not
    // change.
    if (dwMode & LM_COMMIT) {
        m_nMRUWidth = wrap;
        // A docked bar keeps its rectangles; the new width counts when it next floats.
        if (IsFloating()) ApplyLayout();
    }
    return AddInsets(inside, kStyleFloating);
}

void CToolBar::ApplyLayout() {
    std::vector<RECT> rects;
    BOOL vertical = !IsHorz();
    LayoutItems(IsFloating() ? m_nMRUWidth : kOneRow, vertical, &rects);
    // Also done without a window, so a bar filled before its creation already has its rectangles.
    for (size_t i = 0; i < m_buttons.size(); ++i) m_buttons[i].rect = rects[i];
    if (m_hWnd) {
        // The tooltip's tools hold copies of the rectangles and must follow each new layout.
        UpdateToolTips();
        Invalidate();
    }
}

void CToolBar::SetBarStyle(DWORD dwStyle) {
    // Kept from before the base class call, to find the changed bits with XOR. A change of side or
    // floating needs a layout, which refreshes the tooltips too; hence the else.
    DWORD old = m_dwStyle;
    CControlBar::SetBarStyle(dwStyle);
    if ((old ^ dwStyle) & (CBRS_ALIGN_ANY | CBRS_FLOATING))
        ApplyLayout();
    else if ((old ^ dwStyle) & CBRS_TOOLTIPS)
        UpdateToolTips();
}

// ---- tooltips -----------------------------------------------------------

// The tooltip window is made as soon as the bar has the tooltip style. Its
// owner is the bar's frame, floating or not; the system destroys the tooltip
// with its owner, and the CWnd then lets go of the handle. Once it ended, it
// is made again when next wanted: a new layout, the pointer on the bar, or a
// caller asking for it.
HWND CToolBar::GetToolTipWnd() {
    // The result is still null when the bar has no window or no tooltip style, or when creation
    // fails.
    EnsureToolTip();
    return m_wndToolTip.m_hWnd;
}

bool CToolBar::EnsureToolTip() {
    if (m_wndToolTip.m_hWnd) return true;
    if (!m_hWnd || !(m_dwStyle & CBRS_TOOLTIPS)) return false;
    CWnd* frame = m_pOwnerFrame ? m_pOwnerFrame->GetHostWnd() : nullptr;
    CWnd* owner = frame && frame->m_hWnd ? frame : this;
    // A tooltip places and sizes itself each time it shows.
    const RECT anywhere = {0, 0, 0, 0};
    // TTS_ALWAYSTIP shows tips while the frame is inactive too; TTS_NOPREFIX keeps an ampersand in
    // the text visible.
    if (!m_wndToolTip.CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               anywhere, owner, 0))
        return false;
    SetToolTipTools();
    return true;
}

void CToolBar::UpdateToolTips() {
    if (!m_hWnd) return;
    if (!(m_dwStyle & CBRS_TOOLTIPS)) {
        m_wndToolTip.DestroyWindow();
        return;
    }
    if (m_wndToolTip.m_hWnd)
        SetToolTipTools();
    else
        EnsureToolTip();  // which gives the new window its tools
}

// One tool per shown button; its text is what follows the first newline
// of the command's string.
void CToolBar::SetToolTipTools() {
    TTTOOLINFOA info = {};
    // The V2 size stops before the structure's last field; older common controls refuse the full
    // size.
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = m_hWnd;
    // Asks for tool 0 each time: once it is deleted the next one moves up to 0, until none is
    // left.
    while (m_wndToolTip.SendMessage(TTM_ENUMTOOLSA, 0,
                                    reinterpret_cast<LPARAM>(&info))) {
        m_wndToolTip.SendMessage(TTM_DELTOOLA, 0,
                                 reinterpret_cast<LPARAM>(&info));
        // The enumeration filled info with the tool just deleted, so it is reset before the next
        // query.
        info = {};
        info.cbSize = TTTOOLINFOA_V2_SIZE;
        info.hwnd = m_hWnd;
    }
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& b = m_buttons[i];
        if ((b.nStyle & TBBS_SEPARATOR) || IsRectEmpty(&b.rect)) continue;
        CString full;
        AfxLoadString(b.nID, full);
        CString tip = SplitCommandString(full).tip;
        TTTOOLINFOA tool = {};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.uFlags = TTF_TRANSPARENT;  // the pointer still reaches the bar
        tool.hwnd = m_hWnd;
        // The button's index tells the tools of this one window apart.
        tool.uId = i;
        tool.rect = b.rect;
        // The control copies the text when the tool is added, so tip may end with this pass of the
        // loop. The cast is needed only because the field is not const.
        tool.lpszText = const_cast<char*>(tip.GetString());
        m_wndToolTip.SendMessage(TTM_ADDTOOLA, 0,
                                 reinterpret_cast<LPARAM>(&tool));
    }
}

void CToolBar::RelayToolTip(UINT message, WPARAM wParam, LPARAM lParam) {
    // The tools don't subclass the bar, so the tooltip sees the mouse only through this relay. It
    // is also where a tooltip that ended with its owner is made again.
    if (!EnsureToolTip()) return;
    MSG msg = {m_hWnd, message, wParam, lParam,
               static_cast<DWORD>(GetMessageTime()), {0, 0}};
    GetCursorPos(&msg.pt);
    m_wndToolTip.SendMessage(TTM_RELAYEVENT, 0,
                             reinterpret_cast<LPARAM>(&msg));
}

// ---- command UI -----------------------------------------------------------

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler) {
    // One object serves all the buttons; its index tells CToolCmdUI which style to change, and its
    // id which command to ask about.
    CToolCmdUI state(this);
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        if (m_buttons[i].nStyle & TBBS_SEPARATOR) continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_buttons[i].nID;
        state.DoUpdate(pTarget, bDisableIfNoHandler);
    }
}

// ---- painting -------------------------------------------------------------

void CToolBar::DrawButton(HDC hDC, HDC hImageDC, const Button& b) const {
    RECT r = b.rect;
    BOOL down = (b.nStyle & (TBBS_PRESSED | TBBS_CHECKED)) != 0;
    DrawEdge(hDC, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (!m_hbmImages || b.iImage < 0) return;
    // Centres the image and moves it one pixel right and down when sunken: 16 in a 23-pixel button
    // starts at (23 - 16) / 2 = 3, or 4 when down.
    int x = r.left + (r.right - r.left - m_sizeImage.cx) / 2 + (down ? 1 : 0);
    int y = r.top + (r.bottom - r.top - m_sizeImage.cy) / 2 + (down ? 1 : 0);
    // The images stand side by side in the strip: image 2 of width 16 starts at 32.
    int sx = b.iImage * m_sizeImage.cx;
    if (!(b.nStyle & TBBS_DISABLED)) {
        SelectGuard image(hImageDC, m_hbmImages.Get());
        BitBlt(hDC, x, y, m_sizeImage.cx, m_sizeImage.cy, hImageDC, sx, 0,
               SRCCOPY);
        return;
    }
    // Grayed: the image's shape embossed, a highlight under a shadow.
    SelectGuard mask(hImageDC, m_hbmMask.Get());
    // A monochrome source takes the target's text colour for 0 bits and its background colour for
    // 1 bits. Black and white turn the mask into all zeros or all ones, as the raster operation
    // needs.
    COLORREF oldText = SetTextColor(hDC, RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(hDC, RGB(255, 255, 255));
    // Computes ((D xor P) and S) xor P: a zero source gives the brush P, an all-ones source gives
    // back the target D.
    const DWORD kPaintWhereMaskIsZero = 0x00B8074A;
    {
        SelectGuard light(hDC, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        // The highlight goes first, one pixel lower right, so the shadow drawn next covers all of
        // it but its edge.
        BitBlt(hDC, x + 1, y + 1, m_sizeImage.cx, m_sizeImage.cy, hImageDC, sx, 0,
               kPaintWhereMaskIsZero);
    }
    {
        SelectGuard shadow(hDC, GetSysColorBrush(COLOR_BTNSHADOW));
        BitBlt(hDC, x, y, m_sizeImage.cx, m_sizeImage.cy, hImageDC, sx, 0,
               kPaintWhereMaskIsZero);
    }
    SetTextColor(hDC, oldText);
    SetBkColor(hDC, oldBk);
}

void CToolBar::OnPaint() {
    CPaintDC dc(this);
    HDC hDC = dc.GetSafeHdc();
    OwnedDC imageDC(CreateCompatibleDC(hDC));
    for (const Button& b : m_buttons) {
        if ((b.nStyle & TBBS_SEPARATOR) || IsRectEmpty(&b.rect)) continue;
        RECT overlap;
        // Buttons outside the update area are skipped, so InvalidateButton costs the drawing of
        // little more than one button.
        if (IntersectRect(&overlap, &b.rect, &dc.m_ps.rcPaint))
            DrawButton(hDC, imageDC.Get(), b);
    }
}

void CToolBar::InvalidateButton(int nIndex) {
    if (m_hWnd) ::InvalidateRect(m_hWnd, &m_buttons[nIndex].rect, TRUE);
}

// ---- the mouse --------------------------------------------------------------

int CToolBar::HitTest(POINT pt) const {
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[i];
        if (!(b.nStyle & TBBS_SEPARATOR) && PtInRect(&b.rect, pt)) return i;
    }
    return -1;
}

void CToolBar::ShowPrompt(int nIndex) {
    // Mouse moves within the same button would otherwise send the frame its message again each
    // time.
    if (nIndex == m_iHot) return;
    m_iHot = nIndex;
    if (!(m_dwStyle & CBRS_FLYBY) || !m_pOwnerFrame) return;
    // With no button under the pointer, the idle message takes the prompt's place.
    UINT id = nIndex >= 0 ? m_buttons[nIndex].nID : AFX_IDS_IDLEMESSAGE;
    m_pOwnerFrame->GetHostWnd()->SendMessage(WM_SETMESSAGESTRING, id);
}

void CToolBar::SendCommand(UINT nID) {
    // The owner frame comes first, so that a floating bar also sends its commands there.
    CWnd* target = m_pOwnerFrame ? m_pOwnerFrame->GetHostWnd()
                               : static_cast<CWnd*>(GetParentFrame());
    if (target)
        target->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CToolBar::OnMouseMove(WPARAM wParam, LPARAM lParam) {
    RelayToolTip(WM_MOUSEMOVE, wParam, lParam);
    int hit = HitTest(PointOf(lParam));
    if (m_iPressed >= 0) {
        BOOL inside = hit == m_iPressed;
        // While a button is held, it rises and sinks only as the pointer crosses its edge, and the
        // other buttons don't react.
        if (inside != m_bPressedInside) {
            m_bPressedInside = inside;
            UINT style = GetButtonStyle(m_iPressed);
            SetButtonStyle(m_iPressed, inside ? (style | TBBS_PRESSED)
                                              : (style & ~TBBS_PRESSED));
        }
        return 0;
    }
    ShowPrompt(hit);
    // A leave request is used up once WM_MOUSELEAVE arrives, so each move asks anew.
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
    TrackMouseEvent(&track);
    return 0;
}

LRESULT CToolBar::OnMouseLeave(WPARAM, LPARAM) {
    // During a press the prompt stays with the pressed button.
    if (m_iPressed < 0) ShowPrompt(-1);
    return 0;
}

LRESULT CToolBar::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
    RelayToolTip(WM_LBUTTONDOWN, wParam, lParam);
    POINT pt = PointOf(lParam);
    int hit = HitTest(pt);
    if (hit < 0) {
        // Between the buttons: the bar itself is dragged.
        if (m_pDockContext && !IsFloating()) {
            ::ClientToScreen(m_hWnd, &pt);
            m_pDockContext->StartDrag(pt);
        }
        return 0;
    }
    if (GetButtonStyle(hit) & TBBS_DISABLED) return 0;
    m_iPressed = hit;
    m_bPressedInside = TRUE;
    // With the capture, the release reaches this bar even when the pointer has left it.
    SetCapture(m_hWnd);
    SetButtonStyle(hit, GetButtonStyle(hit) | TBBS_PRESSED);
    // Paints the sunken button at once, so that a quick click can be seen.
    UpdateWindow();
    return 0;
}

LRESULT CToolBar::OnLButtonDblClk(WPARAM wParam, LPARAM lParam) {
    int hit = HitTest(PointOf(lParam));
    if (hit < 0) {
        if (m_pDockContext) m_pDockContext->ToggleDocking();
        return 0;
    }
    // Windows sends this in place of the second button-down; handled as a press, fast clicks each
    // give a command.
    return OnLButtonDown(wParam, lParam);  // a second click on a button
}

LRESULT CToolBar::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
    RelayToolTip(WM_LBUTTONUP, wParam, lParam);
    if (m_iPressed < 0) return 0;
    int pressed = m_iPressed;
    BOOL inside = HitTest(PointOf(lParam)) == pressed;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; OnCaptureChanged then
    // finds no press to cancel.
    m_iPressed = -1;
    if (GetCapture() == m_hWnd) ReleaseCapture();
    SetButtonStyle(pressed, GetButtonStyle(pressed) & ~TBBS_PRESSED);
    // The raised button is painted before the command runs, which may take long or open a dialog.
    UpdateWindow();
    // The style is read again because an update handler may have disabled the button while it was
    // held. The command goes last: its handler may replace the buttons, and nothing here uses them
    // afterwards.
    if (inside && !(GetButtonStyle(pressed) & TBBS_DISABLED))
        SendCommand(m_buttons[pressed].nID);
    return 0;
}

LRESULT CToolBar::OnCaptureChanged(WPARAM, LPARAM) {
    // The capture went elsewhere in mid-press: the button rises and no command is sent.
    if (m_iPressed >= 0) {
        int pressed = m_iPressed;
        m_iPressed = -1;
        SetButtonStyle(pressed, GetButtonStyle(pressed) & ~TBBS_PRESSED);
    }
    return 0;
}

LRESULT CToolBar::OnSysColorChange(WPARAM, LPARAM) {
    // The system colours were worked into the images and mask at loading, so both must be made
    // again. An id of 0 means no bitmap was loaded.
    if (m_nIDBitmap) LoadBitmap(m_nIDBitmap);
    return 0;
}

void CToolBar::OnDestroy() {
    // The tooltip normally belongs to the frame, not the bar, so it would outlive the bar if not
    // destroyed here.
    m_wndToolTip.DestroyWindow();
    Default();
}
