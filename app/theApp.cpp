// The one application object; the framework finds it through AfxGetApp.
#include "app/CKorvexApp.h"

CKorvexApp theApp;
