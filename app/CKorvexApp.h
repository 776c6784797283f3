// The application: start-up and the application-level commands.
#pragma once

#include "framework/win/CWinApp.h"

class CKorvexApp : public CWinApp {
public:
    CKorvexApp();
    ~CKorvexApp() override = default;

    BOOL InitInstance() override;
    void OnAppAbout();

    DECLARE_MESSAGE_MAP()
};
