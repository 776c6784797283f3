/*
 * Ties the About box to its dialog template; handles no messages itself.
 */
#include "app/CAboutDialog.h"

#include "res/resource.h"

BEGIN_MESSAGE_MAP(CAboutDialog, CDialog)
END_MESSAGE_MAP()

CAboutDialog::CAboutDialog() : CDialog(IDD_ABOUT) {}
