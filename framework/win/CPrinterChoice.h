// The printer the application prints on: the DEVMODE and DEVNAMES of the
// choice made in Print Setup or Print, or of the system's default printer
// once it was needed. It owns both handles; the print dialogs borrow them.
// This is the one place that asks the system for its default printer.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "framework/core/CString.h"
#include "framework/win/HandleOwners.h"

class CPrinterChoice {
public:
    CPrinterChoice() = default;
    CPrinterChoice(GlobalMemory devMode, GlobalMemory devNames);
    CPrinterChoice(CPrinterChoice&&) = default;
    CPrinterChoice& operator=(CPrinterChoice&&) = default;

    BOOL HasPrinter() const { return m_devNames ? TRUE : FALSE; }
    // Takes the system's default printer when none is chosen yet. Asked
    // quietly, so that a missing printer is reported once, by the
    // framework's own message. FALSE when there is no printer at all.
    BOOL FetchDefaultIfNone();

    HGLOBAL GetDevMode() const { return m_devMode.Get(); }
    HGLOBAL GetDevNames() const { return m_devNames.Get(); }

    // Runs the system's Print or Print Setup dialog on pd with this choice
    // (the default printer when none is chosen yet) and keeps the choice
    // the user made. pd's handles are borrowed: they stay this object's.
    BOOL RunDialog(PRINTDLGA& pd);

    // The names in a DEVNAMES: driver, device, port.
    static CString DriverName(HGLOBAL hDevNames);
    static CString DeviceName(HGLOBAL hDevNames);
    static CString PortName(HGLOBAL hDevNames);
    // A DC for the printer that hDevNames (and hDevMode, may be null)
    // describe; an empty owner when it can't be made.
    static OwnedDC CreatePrinterDC(HGLOBAL hDevNames, HGLOBAL hDevMode);

private:
    // PrintDlg may free the handles it was given and hand back new ones.
    void KeepWhatTheDialogGave(HGLOBAL hDevMode, HGLOBAL hDevNames);

    GlobalMemory m_devMode;
    GlobalMemory m_devNames;
};
