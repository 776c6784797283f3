/*
 * Draws and runs a list box whose items each own a heap record with a check state and the caller's
 * data. The system list stores the record's address as its item data, while m_states owns the
 * record and tells real records from other values. Messages that reach WindowProc see the caller's
 * data; the class's own code uses CallListProc to get at the raw pointer. Insertions attach a
 * record, DeleteItem frees it, and drawing, clicks and the space bar find it through StateOf,
 * which makes one if it is absent.
 */
#include "framework/win/CCheckListBox.h"

#include <algorithm>
#include <cstring>

#include "framework/win/HandleOwners.h"

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

CCheckListBox::~CCheckListBox() {
    // Destroy the window while this object is still whole, so that the
    // list's WM_DELETEITEM messages find it.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) ::DestroyWindow(m_hWnd);
}

BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                           UINT nID) {
    // Cleared first, because MeasureItem may run inside the base Create and sets it again.
    m_bMeasured = FALSE;
    if (!CListBox::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
    // A fixed owner-drawn list asks its parent for the item height while it
    // is being created; a parent that does not pass the question on leaves
    // the list at its font's height, so set the height here instead.
    if (!m_bMeasured)
        SetItemHeight(0, std::max(TextHeight(), kBoxSize + 2));
    return TRUE;
}

// Bypasses WindowProc on purpose. Sending LB_GETITEMDATA to the window would return the caller's
// data instead of the record, and would call StateOf again without end.
LRESULT CCheckListBox::CallListProc(UINT message, WPARAM wParam,
                                    LPARAM lParam) const {
    if (!m_pfnSuper) return LB_ERR;
    return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
}

CCheckListBox::ItemState* CCheckListBox::StateOf(int nIndex) const {
    int count = (int)CallListProc(LB_GETCOUNT, 0, 0);
    if (nIndex < 0 || nIndex >= count) return nullptr;
    auto* raw = reinterpret_cast<ItemState*>(
        CallListProc(LB_GETITEMDATA, (WPARAM)nIndex, 0));
    // The raw value is only looked up, not dereferenced, so an item whose data is still 0 or is no
    // known record simply gets a new one.
    auto found = m_states.find(raw);
    if (found != m_states.end()) return found->second.get();
    return AttachState(nIndex);
}

CCheckListBox::ItemState* CCheckListBox::AttachState(int nIndex) const {
    auto state = std::make_unique<ItemState>();
    // If the list refuses the pointer, the unique_ptr still owns the record and frees it on
    // return.
    if (CallListProc(LB_SETITEMDATA, (WPARAM)nIndex,
                     reinterpret_cast<LPARAM>(state.get())) == LB_ERR)
        return nullptr;
    // Taken before the move, since it serves as the map's key. Moving the unique_ptr leaves the
    // record where it is, so the address held by the list stays valid.
    ItemState* p = state.get();
    m_states.emplace(p, std::move(state));
    return p;
}

// Repaints only on a real change and sends no CLBN_CHKCHANGE; only ToggleByUser notifies the
// parent.
int CCheckListBox::SetCheck(int nIndex, int nCheck) {
    ItemState* state = StateOf(nIndex);
    if (!state) return LB_ERR;
    if (state->check != nCheck) {
        state->check = nCheck;
        InvalidateItem(nIndex);
    }
    return 0;
}

int CCheckListBox::GetCheck(int nIndex) const {
    ItemState* state = StateOf(nIndex);
    return state ? state->check : 0;
}

namespace {
// Under Wine the list gives a reservation back at its next insertion while
// its array of items is small, and keeps it once the array is large; so the
// room for the rest is asked for again when this many items are in.
const int kReserveAgainAt = 65536;
}  // namespace

BOOL CCheckListBox::AddItems(const std::vector<Item>& items) {
    std::vector<const char*> texts;
    texts.reserve(items.size());
    for (const Item& item : items) texts.push_back(item.text);
    std::vector<int> order;
    // When the order is known, the items can be appended already sorted; otherwise each one goes
    // through AddString and the list places it.
    const BOOL known = InsertionOrder(texts, order);
    SendMessage(WM_SETREDRAW, FALSE);
    ReserveFor(items, 0);
    BOOL added = known ? AppendInOrder(items, order) : AddOneByOne(items);
    SendMessage(WM_SETREDRAW, TRUE);
    return added;
}

void CCheckListBox::ReserveFor(const std::vector<Item>& items, int done) {
    size_t bytes = 0;
    // Counts each text with its terminator as wide characters: "ab" takes (2 + 1) * 2 = 6 bytes.
    for (size_t i = (size_t)done; i < items.size(); ++i)
        bytes += (std::strlen(items[i].text) + 1) * sizeof(WCHAR);
    CallListProc(LB_INITSTORAGE, items.size() - done, (LPARAM)bytes);
}

BOOL CCheckListBox::AppendInOrder(const std::vector<Item>& items,
                                  const std::vector<int>& order) {
    for (size_t n = 0; n < order.size(); ++n) {
        if (n == kReserveAgainAt) ReserveFor(items, (int)n);
        const Item& item = items[order[n]];
        // Position -1 appends without sorting, so the sequence in `order` alone decides the
        // result. The call goes past WindowProc, which would otherwise attach the record; that is
        // why AttachState follows here.
        LRESULT p = CallListProc(LB_INSERTSTRING, (WPARAM)-1,
                                 reinterpret_cast<LPARAM>(item.text));
        if (p < 0) return FALSE;
        ItemState* state = AttachState((int)p);
        if (!state) return FALSE;
        state->check = item.check;
        state->data = item.data;
    }
    return TRUE;
}

BOOL CCheckListBox::AddOneByOne(const std::vector<Item>& items) {
    for (size_t n = 0; n < items.size(); ++n) {
        if (n == kReserveAgainAt) ReserveFor(items, (int)n);
        // In a sorted list p is where the item landed, and later insertions can shift it, so check
        // and data are set before the next item is added.
        int p = AddString(items[n].text);
        if (p < 0) return FALSE;
        SetCheck(p, items[n].check);
        SetItemData(p, items[n].data);
    }
    return TRUE;
}

// Centres the box vertically. For an item at left 0, from top 0 to bottom 17, top is (17 - 13) / 2
// = 2, and the box spans 2 to 15 both ways.
RECT CCheckListBox::BoxRectInItem(const RECT& item) {
    int top = item.top + (item.bottom - item.top - kBoxSize) / 2;
    RECT box = {item.left + kBoxMargin, top, item.left + kBoxMargin + kBoxSize,
                top + kBoxSize};
    return box;
}

BOOL CCheckListBox::GetCheckBoxRect(int nIndex, RECT* lpRect) const {
    RECT item;
    if (GetItemRect(nIndex, &item) == LB_ERR) return FALSE;
    *lpRect = BoxRectInItem(item);
    return TRUE;
}

int CCheckListBox::TextHeight() const {
    WindowDC dc(m_hWnd);
    if (!dc) return 0;
    // A window's DC starts with the system font, so the list's own font must be selected before
    // measuring. With no DC the height is 0, and the callers' minimum of kBoxSize + 2 = 15
    // applies.
    SelectGuard font(dc.Get(), reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc.Get(), &tm);
    return tm.tmHeight;
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT mi) {
    mi->itemHeight = (UINT)std::max(TextHeight(), kBoxSize + 2);
    m_bMeasured = TRUE;
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT di) {
    HDC dc = di->hDC;
    if (di->itemID == (UINT)-1) {
        // An empty list with the focus: only the focus rectangle, which
        // the list draws and removes by the same call.
        if (di->itemAction & ODA_FOCUS) DrawFocusRect(dc, &di->rcItem);
        return;
    }
    // The whole item is repainted whatever the action was. DrawFocusRect works by XOR, so the
    // fills below must wipe an old focus rectangle before a new one is drawn.
    const ItemState* state = StateOf((int)di->itemID);
    const bool selected = (di->itemState & ODS_SELECTED) != 0;
    const bool disabled = (di->itemState & ODS_DISABLED) != 0;
    const int check = state ? state->check : 0;

    RECT box = BoxRectInItem(di->rcItem);
    // The box and its margins keep the window colour, so the selection highlights just the text.
    // With the item's left edge at 0 the column ends at 15 + 2 = 17.
    RECT column = di->rcItem;
    column.right = box.right + kBoxMargin;
    FillRect(dc, &column, GetSysColorBrush(COLOR_WINDOW));
    UINT boxState = DFCS_BUTTONCHECK;
    if (check) boxState |= DFCS_CHECKED;
    if (check == 2 || disabled) boxState |= DFCS_INACTIVE;
    DrawFrameControl(dc, &box, DFC_BUTTON, boxState);

    RECT text = di->rcItem;
    text.left = column.right;
    FillRect(dc, &text,
             GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    COLORREF oldColor = SetTextColor(
        dc, GetSysColor(selected   ? COLOR_HIGHLIGHTTEXT
                        : disabled ? COLOR_GRAYTEXT
                                   : COLOR_WINDOWTEXT));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    CString label;
    GetText((int)di->itemID, label);
    RECT inset = text;
    inset.left += 2;
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
    DrawTextA(dc, label, label.GetLength(), &inset,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
    if (di->itemState & ODS_FOCUS) DrawFocusRect(dc, &text);
}

// itemData is the raw record address here, not the caller's data. Erasing an address that is not
// in the map does nothing.
void CCheckListBox::DeleteItem(LPDELETEITEMSTRUCT di) {
    m_states.erase(reinterpret_cast<ItemState*>(di->itemData));
}

void CCheckListBox::InvalidateItem(int nIndex) {
    RECT item;
    if (GetItemRect(nIndex, &item) != LB_ERR)
        ::InvalidateRect(m_hWnd, &item, FALSE);
}

void CCheckListBox::ToggleByUser(int nIndex) {
    ItemState* state = StateOf(nIndex);
    if (!state) return;
    // A ticked item is cleared; a clear or indeterminate one (0 or 2) becomes ticked, so the user
    // cannot bring back state 2.
    state->check = state->check == 1 ? 0 : 1;
    InvalidateItem(nIndex);
    if (GetStyle() & LBS_NOTIFY)
        ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND,
                       MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE),
                       reinterpret_cast<LPARAM>(m_hWnd));
}

// The list selects the item and takes the focus as usual; a click that
// lands in the item's check-box column also toggles it.
LRESULT CCheckListBox::OnButtonDown(UINT message, WPARAM wParam,
                                    LPARAM lParam) {
    LRESULT result = CListBox::WindowProc(message, wParam, lParam);
    // The casts to short keep the sign of coordinates left of or above the client area.
    POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    BOOL outside = TRUE;
    int index = ItemFromPoint(pt, outside);
    RECT box;
    // The whole strip left of the text counts, not only the box: with the item's left edge at 0, x
    // from 0 to 16 toggles.
    if (!outside && GetCheckBoxRect(index, &box) &&
        pt.x < box.right + kBoxMargin)
        ToggleByUser(index);
    return result;
}

LRESULT CCheckListBox::OnSetItemData(WPARAM wParam, LPARAM lParam) {
    int index = (int)wParam;
    // As in the system's LB_SETITEMDATA, index -1 sets the data of all items.
    if (index == -1) {  // every item
        int count = GetCount();
        for (int i = 0; i < count; ++i)
            if (ItemState* state = StateOf(i)) state->data = (DWORD_PTR)lParam;
        return 0;
    }
    ItemState* state = StateOf(index);
    if (!state) return LB_ERR;
    state->data = (DWORD_PTR)lParam;
    return 0;
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam,
                                  LPARAM lParam) {
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        // The record can be attached only once the list has reported the item's final position; a
        // negative result is an error and is passed on.
        LRESULT index = CListBox::WindowProc(message, wParam, lParam);
        if (index >= 0) AttachState((int)index);
        return index;
    }
    case LB_GETITEMDATA: {
        ItemState* state = StateOf((int)wParam);
        return state ? (LRESULT)state->data : LB_ERR;
    }
    case LB_SETITEMDATA:
        return OnSetItemData(wParam, lParam);
    case WM_KEYDOWN:
        // Toggles the caret item, then still lets the list handle the key.
        if (wParam == VK_SPACE) {
            int caret = GetCaretIndex();
            if (caret >= 0 && caret < GetCount()) ToggleByUser(caret);
        }
        break;
    case WM_CHAR:
        // The space bar toggles; it must not also search for an item
        // whose text starts with a space.
        if (wParam == ' ') return 0;
        break;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click, so handling it too makes two
    // fast clicks toggle twice.
    case WM_LBUTTONDBLCLK:
        return OnButtonDown(message, wParam, lParam);
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
