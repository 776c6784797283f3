// The system list box. Owner-drawn lists reach DrawItem, MeasureItem,
// CompareItem and DeleteItem through the messages their parent reflects
// back to them (OnChildNotify).
#pragma once

#include <vector>

#include "framework/win/CWnd.h"

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox() = default;
    ~CListBox() override = default;

    // A list box child of pParentWnd; dwStyle is taken as given.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                        UINT nID);

    // Items, addressed by position from 0. The results are the system's:
    // LB_ERR (-1) for a bad position, LB_ERRSPACE (-2) when memory runs out.
    int GetCount() const;
    int AddString(const char* lpszItem);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    int GetItemRect(int nIndex, RECT* lpRect) const;
    int GetItemHeight(int nIndex) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);

    // The order in which AddString, called for each of the texts in turn,
    // leaves them in this list: their indices, first item first. A sorted
    // list's order comes from its own comparison (CompareString with its
    // locale, case ignored, here through the system's sort keys) and its way
    // of placing a string among equal ones, worked out in O(n log n) without
    // touching the list. FALSE when only AddString itself can tell: the list
    // compares by WM_COMPAREITEM, already holds items, or a sort key can't
    // be had.
    BOOL InsertionOrder(const std::vector<const char*>& texts,
                        std::vector<int>& order) const;

    // Selection and the focus (caret) item.
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int GetCaretIndex() const;
    int GetTopIndex() const;
    // The item nearest to pt (client coordinates); bOutside is set when pt
    // lies outside every item.
    int ItemFromPoint(POINT pt, BOOL& bOutside) const;

    // Owner drawing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT* pResult) override;
};
