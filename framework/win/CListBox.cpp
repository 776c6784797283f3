/*
 * Passes calls on to the system's list box as window messages: most methods send one LB_ message
 * and return its result cast to the method's type. GetText needs two messages, one for the length
 * and one for the text. InsertionOrder works out a sorted list's order outside the window, turning
 * the texts into wide strings, then sort keys, then ranks. In the other direction, OnChildNotify
 * hands the owner-draw messages to the virtual methods, which do nothing here until a derived
 * class overrides them.
 */
#include "framework/win/CListBox.h"

#include <cstdint>
#include <cstring>
#include <numeric>

#include "framework/logic/PackedStrings.h"
#include "framework/logic/SortKeyRanks.h"
#include "framework/logic/SortedInsertion.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                      UINT nID) {
    return CreateEx(0, "LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const { return (int)SendMessage(LB_GETCOUNT); }

int CListBox::AddString(const char* lpszItem) {
    return (int)SendMessage(LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(lpszItem));
}

int CListBox::DeleteString(UINT nIndex) {
    return (int)SendMessage(LB_DELETESTRING, nIndex);
}

void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }

int CListBox::GetText(int nIndex, CString& rString) const {
    // The length comes first because LB_GETTEXT takes no buffer size: it writes the whole text and
    // a terminating null. A negative length is an error code, returned as it is with rString
    // emptied.
    int length = GetTextLen(nIndex);
    if (length < 0) {
        rString.Empty();
        return length;
    }
    char* buffer = rString.GetBufferSetLength(length);
    int copied = (int)SendMessage(LB_GETTEXT, (WPARAM)nIndex,
                                  reinterpret_cast<LPARAM>(buffer));
    // A failed copy gives a negative count, which must not be used as a length; the string is
    // released empty and the caller gets the code.
    rString.ReleaseBuffer(copied < 0 ? 0 : copied);
    return copied;
}

int CListBox::GetTextLen(int nIndex) const {
    return (int)SendMessage(LB_GETTEXTLEN, (WPARAM)nIndex);
}

// An error comes back as LB_ERR cast to DWORD_PTR, all bits set, so an item that stores that same
// value looks like a failure.
DWORD_PTR CListBox::GetItemData(int nIndex) const {
    return (DWORD_PTR)SendMessage(LB_GETITEMDATA, (WPARAM)nIndex);
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return (int)SendMessage(LB_SETITEMDATA, (WPARAM)nIndex,
                            (LPARAM)dwItemData);
}

int CListBox::GetItemRect(int nIndex, RECT* lpRect) const {
    return (int)SendMessage(LB_GETITEMRECT, (WPARAM)nIndex,
                            reinterpret_cast<LPARAM>(lpRect));
}

int CListBox::GetItemHeight(int nIndex) const {
    return (int)SendMessage(LB_GETITEMHEIGHT, (WPARAM)nIndex);
}

int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    return (int)SendMessage(LB_SETITEMHEIGHT, (WPARAM)nIndex,
                            MAKELPARAM(cyItemHeight, 0));
}

namespace {

// The texts as the list holds them: converted from the ANSI code page.
PackedStrings<WCHAR> WideTexts(const std::vector<const char*>& texts) {
    PackedStrings<WCHAR> wide;
    for (const char* text : texts) {
        // The length leaves out the terminating null, and as many WCHARs as bytes are enough room:
        // "abc" gets room for 3. MultiByteToWideChar fails on a length of 0, so an empty text
        // skips the call.
        int bytes = (int)std::strlen(text);
        WCHAR* out = wide.Begin(bytes);
        int n = bytes ? MultiByteToWideChar(CP_ACP, 0, text, bytes, out, bytes)
                      : 0;
        // Ends an entry even for an empty text, so that entry i of wide stays text i.
        wide.End(n > 0 ? (size_t)n : 0);
    }
    return wide;
}

// The system's sort key of each text under `locale`, case ignored.
BOOL SortKeys(LCID locale, const PackedStrings<WCHAR>& wide,
              PackedStrings<uint8_t>& keys) {
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    for (size_t i = 0; i < wide.Count(); ++i) {
        // A first guess that mostly saves asking for the size: 10 characters get 6 * 10 + 32 = 92
        // bytes. With LCMAP_SORTKEY the room and the result count bytes, not WCHARs, hence the
        // cast of the buffer.
        int room = 6 * (int)wide.Length(i) + 32;
        int n = LCMapStringW(locale, flags, wide.At(i), -1,
                             reinterpret_cast<LPWSTR>(keys.Begin(room)), room);
        if (n <= 0) {  // a key longer than guessed
            // A null buffer of size 0 asks for the bytes needed. Begin then runs again for the
            // same text, and End still runs just once for it.
            room = LCMapStringW(locale, flags, wide.At(i), -1, nullptr, 0);
            if (room <= 0) return FALSE;
            n = LCMapStringW(locale, flags, wide.At(i), -1,
                             reinterpret_cast<LPWSTR>(keys.Begin(room)), room);
            if (n <= 0) return FALSE;
        }
        keys.End((size_t)n);
    }
    return TRUE;
}

}  // namespace

// The list compares with CompareString (its locale, case ignored); the
// system's sort keys order strings as that comparison does, and sort
// without calling it n log n times.
BOOL CListBox::InsertionOrder(const std::vector<const char*>& texts,
                              std::vector<int>& order) const {
    const DWORD style = GetStyle();
    // Starts as 0, 1, 2 and so on. A FALSE return leaves it like that, so order means something
    // only after TRUE.
    order.resize(texts.size());
    std::iota(order.begin(), order.end(), 0);
    // Without LBS_SORT, AddString appends, so the texts stay in the order given.
    if (!(style & LBS_SORT)) return TRUE;
    if ((style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) &&
        !(style & LBS_HASSTRINGS))
        return FALSE;
    // Items already there would mix with the new ones, and order has no index for them. An LB_ERR
    // count is not 0 either and ends here too.
    if (GetCount() != 0) return FALSE;

    const LCID locale = (LCID)SendMessage(LB_GETLOCALE);
    PackedStrings<uint8_t> keys;
    if (!SortKeys(locale, WideTexts(texts), keys)) return FALSE;
    // For "pear", "Apple", "fig" the order is 1, 2, 0: the list shows Apple, fig, pear.
    order = SortedInsertionOrder(SortKeyRanks(keys));
    return TRUE;
}

int CListBox::GetCurSel() const { return (int)SendMessage(LB_GETCURSEL); }

// An nSelect of -1 clears the selection, and the system then returns LB_ERR although nothing
// failed.
int CListBox::SetCurSel(int nSelect) {
    return (int)SendMessage(LB_SETCURSEL, (WPARAM)nSelect);
}

int CListBox::GetCaretIndex() const {
    return (int)SendMessage(LB_GETCARETINDEX);
}

int CListBox::GetTopIndex() const { return (int)SendMessage(LB_GETTOPINDEX); }

int CListBox::ItemFromPoint(POINT pt, BOOL& bOutside) const {
    // The answer packs two values: the item in the low word and the outside flag in the high word.
    // 0x00010004 means item 4, with pt outside. Both coordinates are cut to 16 bits on the way in.
    DWORD result = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0,
                                      MAKELPARAM(pt.x, pt.y));
    bOutside = HIWORD(result) != 0;
    return LOWORD(result);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

// Calls any two items equal, so a sorted list that holds no strings needs an override to get a
// real order.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }

void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

// TRUE means the message was handled and *pResult is set; for other messages *pResult is left
// alone. WM_COMPAREITEM alone passes on the method's own result, since the list sorts by it.
BOOL CListBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam,
                             LRESULT* pResult) {
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    case WM_COMPAREITEM:
        *pResult = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        return TRUE;
    case WM_DELETEITEM:
        DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}
