// A list box with a check box before each item's text. It must be created
// owner-drawn (LBS_OWNERDRAWFIXED) with strings (LBS_HASSTRINGS); it keeps
// the list control's own font. A click on an item's check box, or the space
// bar on the item that has the focus, toggles it between ticked and clear.
//
// Each item carries a small record of its own as the system's item data:
// its check state and the caller's item data. The record moves with the
// item when a sorted insertion shifts it, and LB_GETITEMDATA/LB_SETITEMDATA
// sent to the window reach the caller's item data in it.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/win/CListBox.h"

// Sent to the parent (WM_COMMAND) after the user toggled an item, when the
// list has LBS_NOTIFY.
#define CLBN_CHKCHANGE 40

class CCheckListBox : public CListBox {
    DECLARE_DYNAMIC(CCheckListBox)
public:
    CCheckListBox() = default;
    ~CCheckListBox() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID) override;

    // 0 clear, 1 ticked, 2 indeterminate (drawn ticked and grayed).
    // SetCheck returns LB_ERR for a bad position; GetCheck returns 0 then.
    int SetCheck(int nIndex, int nCheck);
    int GetCheck(int nIndex) const;

    struct Item {
        const char* text;
        int check;
        DWORD_PTR data;
    };
    // Adds the items, leaving the list exactly as AddString, SetCheck and
    // SetItemData called for one item after the other would, but in
    // O(n log n) rather than with a sorted insertion each: redraw off and
    // storage reserved while it fills, each string appended at the place the
    // list's own order gives it. FALSE when the list ran out of memory; the
    // items added until then stay.
    BOOL AddItems(const std::vector<Item>& items);

    // The side of the check box and the room kept around it, in pixels.
    static const int kBoxSize = 13;
    static const int kBoxMargin = 2;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

    // Where item nIndex's check box is drawn (client coordinates).
    BOOL GetCheckBoxRect(int nIndex, RECT* lpRect) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct ItemState {
        int check = 0;
        DWORD_PTR data = 0;
    };

    // The record of item nIndex, made when the item has none yet; null for
    // a bad position.
    ItemState* StateOf(int nIndex) const;
    ItemState* AttachState(int nIndex) const;
    BOOL AppendInOrder(const std::vector<Item>& items,
                       const std::vector<int>& order);
    BOOL AddOneByOne(const std::vector<Item>& items);
    // LB_INITSTORAGE for the items from `done` on.
    void ReserveFor(const std::vector<Item>& items, int done);
    // The system list's own procedure, past this class's handling.
    LRESULT CallListProc(UINT message, WPARAM wParam, LPARAM lParam) const;
    static RECT BoxRectInItem(const RECT& item);
    int TextHeight() const;
    void ToggleByUser(int nIndex);
    void InvalidateItem(int nIndex);
    LRESULT OnButtonDown(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnSetItemData(WPARAM wParam, LPARAM lParam);

    // Every record lives here until WM_DELETEITEM for its item (or the
    // destructor) frees it.
    mutable std::unordered_map<ItemState*, std::unique_ptr<ItemState>>
        m_states;
    BOOL m_bMeasured = FALSE;
};
