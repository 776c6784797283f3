// The "Visible Status" dialog: lists the shapes by name with a check box
// each; OK copies the ticks back into the shapes' visible flags.
#pragma once

#include "framework/win/CCheckListBox.h"
#include "framework/win/CDialog.h"
#include "model/CShapeArray.h"

class CVisibleStatusDialog : public CDialog {
public:
    explicit CVisibleStatusDialog(CShapeArray* pShapes,
                                  CWnd* pParent = nullptr);
    ~CVisibleStatusDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CCheckListBox m_checkList;
    CShapeArray* m_pShapes;  // borrowed for the modal run

    DECLARE_MESSAGE_MAP()
};
