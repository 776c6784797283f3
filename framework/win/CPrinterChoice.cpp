/*
 * Keeps one pair of global handles, DEVMODE and DEVNAMES, in step with what PrintDlgA does to
 * them. The default printer is fetched first when there is none, the dialog runs on the stored
 * handles, and whatever it leaves in pd is taken over. The static functions work on the handles
 * passed in and touch no stored choice.
 */
#include "framework/win/CPrinterChoice.h"

CPrinterChoice::CPrinterChoice(GlobalMemory devMode, GlobalMemory devNames)
    : m_devMode(std::move(devMode)), m_devNames(std::move(devNames)) {}

BOOL CPrinterChoice::FetchDefaultIfNone() {
    if (m_devNames) return TRUE;
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    // PD_RETURNDEFAULT shows no dialog and requires both handles in pd to be null, which the
    // zeroed structure gives.
    pd.Flags = PD_RETURNDEFAULT | PD_NOWARNING;
    if (!PrintDlgA(&pd)) return FALSE;
    m_devMode.Reset(pd.hDevMode);
    m_devNames.Reset(pd.hDevNames);
    return TRUE;
}

BOOL CPrinterChoice::RunDialog(PRINTDLGA& pd) {
    // Without a default printer the dialog still runs, on null handles.
    FetchDefaultIfNone();
    pd.hDevMode = m_devMode.Get();
    pd.hDevNames = m_devNames.Get();
    BOOL ok = PrintDlgA(&pd);
    // Done whatever ok says: the handles in pd are the ones to go by after a cancel too.
    KeepWhatTheDialogGave(pd.hDevMode, pd.hDevNames);
    return ok;
}

void CPrinterChoice::KeepWhatTheDialogGave(HGLOBAL hDevMode,
                                           HGLOBAL hDevNames) {
    // A handle the dialog replaced was freed by the dialog itself.
    if (hDevMode != m_devMode.Get()) {
        // Detach gives up the old handle unfreed, so that Reset has nothing to free a second time.
        m_devMode.Detach();
        m_devMode.Reset(hDevMode);
    }
    if (hDevNames != m_devNames.Get()) {
        m_devNames.Detach();
        m_devNames.Reset(hDevNames);
    }
}

namespace {

enum DevNamesField { driverField, deviceField, portField };

CString FieldOf(HGLOBAL hDevNames, DevNamesField which) {
    GlobalLockGuard<DEVNAMES> names(hDevNames);
    if (!names) return CString();
    // In the order of DevNamesField. The offsets count characters from the start of the structure,
    // here single bytes.
    const WORD offsets[3] = {names->wDriverOffset, names->wDeviceOffset,
                             names->wOutputOffset};
    return CString(reinterpret_cast<const char*>(names.Get()) +
                   offsets[which]);
}

}  // namespace

CString CPrinterChoice::DriverName(HGLOBAL hDevNames) {
    return FieldOf(hDevNames, driverField);
}

CString CPrinterChoice::DeviceName(HGLOBAL hDevNames) {
    return FieldOf(hDevNames, deviceField);
}

CString CPrinterChoice::PortName(HGLOBAL hDevNames) {
    return FieldOf(hDevNames, portField);
}

OwnedDC CPrinterChoice::CreatePrinterDC(HGLOBAL hDevNames, HGLOBAL hDevMode) {
    GlobalLockGuard<DEVNAMES> names(hDevNames);
    if (!names) return OwnedDC();
    GlobalLockGuard<DEVMODEA> mode(hDevMode);
    const char* base = reinterpret_cast<const char*>(names.Get());
    return OwnedDC(::CreateDCA(base + names->wDriverOffset,
                               base + names->wDeviceOffset,
                               base + names->wOutputOffset, mode.Get()));
}
