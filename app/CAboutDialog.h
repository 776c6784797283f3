// The About box.
#pragma once

#include "framework/win/CDialog.h"

class CAboutDialog : public CDialog {
public:
    CAboutDialog();
    ~CAboutDialog() override = default;

protected:
    // Nothing to exchange: no control is bound to a member.
    virtual void DoDataExchange() {}

    DECLARE_MESSAGE_MAP()
};
