#include "docview/CVisibleStatusDialog.h"

#include <vector>

#include "res/resource.h"

BEGIN_MESSAGE_MAP(CVisibleStatusDialog, CDialog)
END_MESSAGE_MAP()

namespace {
// WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LBS_HASSTRINGS |
// LBS_OWNERDRAWFIXED | LBS_SORT: sorted, no scroll bars, no notifications.
const DWORD kCheckListStyle = 0x50810052;
}  // namespace

CVisibleStatusDialog::CVisibleStatusDialog(CShapeArray* pShapes,
                                           CWnd* pParent)
    : CDialog(IDD_VISIBLE_STATUS, pParent), m_pShapes(pShapes) {}

CVisibleStatusDialog::~CVisibleStatusDialog() = default;

// The list covers the placeholder's rectangle and is created after the
// template's controls, so it comes last in the tab order; the focus starts
// on OK. Each item's data is its shape's index: the list sorts its items,
// the document's order stays as it is. The items go in as one adding shape
// after shape would leave them, without a sorted insertion each.
BOOL CVisibleStatusDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    RECT rect = {0, 0, 0, 0};
    if (CWnd* placeholder = GetDlgItem(IDC_LIST_PLACEHOLDER)) {
        placeholder->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    m_checkList.Create(kCheckListStyle, rect, this, IDC_SHAPE_CHECKLIST);
    std::vector<CCheckListBox::Item> items;
    items.reserve(m_pShapes->GetSize());
    for (int i = 0; i < m_pShapes->GetSize(); ++i) {
        const CShape& shape = m_pShapes->ElementAt(i);
        items.push_back({shape.m_name, shape.m_visible ? 1 : 0, (DWORD_PTR)i});
    }
    m_checkList.AddItems(items);
    return TRUE;
}

void CVisibleStatusDialog::OnOK() {
    const int shapeCount = m_pShapes->GetSize();
    for (int p = 0; p < m_checkList.GetCount(); ++p) {
        int c = m_checkList.GetCheck(p);
        DWORD_PTR k = m_checkList.GetItemData(p);
        if (k < (DWORD_PTR)shapeCount)
            m_pShapes->ElementAt((int)k).m_visible = c != 0;
    }
    CDialog::OnOK();
}
