// The hourglass for the life of a scope: a long open, save, import or print
// shows it while it works, and the pointer it replaced comes back at the end
// of the scope, also when an exception leaves it. Scopes nest; a message box
// shown while one is open puts the hourglass back when it closes.
#pragma once

#include <windows.h>

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Shows the hourglass again (after a dialog changed the pointer).
    void Restore();

    // Whether some wait scope is open, and shows the hourglass again if so.
    static BOOL IsWaiting();
    static void RestoreIfWaiting();

private:
    HCURSOR m_hPrevious;
};
