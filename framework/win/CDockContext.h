// Dragging a bar: from its grip (docked) or its floating window's caption
// until the button comes up. An outline follows the pointer, shaped as the
// bar would lie: along an edge when the pointer is over one of the frame's
// dock zones, floating elsewhere (or anywhere while Ctrl is held). Escape
// or the right button cancels.
#pragma once

#include <windows.h>

class CControlBar;
class CDockBar;

class CDockContext {
public:
    explicit CDockContext(CControlBar* pBar) : m_pBar(pBar) {}

    // Runs the drag that starts with the button pressed at ptScreen.
    void StartDrag(POINT ptScreen);
    // A floating bar docks where it was last docked; a docked one floats
    // (see CDockSite::ToggleDocking).
    void ToggleDocking();

private:
    // Where a drop at ptScreen would put the bar (null: floating).
    CDockBar* DockBarAt(POINT ptScreen, BOOL bNoDocking) const;
    // Ends a drag at ptScreen: docks or floats the bar there.
    void Drop(POINT ptScreen, BOOL bNoDocking);
    void BeginTracking(POINT ptScreen);
    BOOL Track();
    void Move(POINT ptScreen, BOOL bNoDocking);
    void DrawOutline(const RECT* pRect, BOOL bThick);
    RECT RectAt(POINT ptScreen, CDockBar* pDockBar) const;
    static RECT PlaceSize(SIZE size, POINT grab, const RECT& from, POINT pt);
    // The window the drag moves: the floating window, or the docked bar.
    HWND OuterWindow() const;

    CControlBar* m_pBar;
    POINT m_ptStart = {0, 0};
    POINT m_ptGrab = {0, 0};     // the pointer's offset inside the bar
    RECT m_rectStart = {0, 0, 0, 0};
    SIZE m_sizeHorz = {0, 0};    // the bar docked along a horizontal edge
    SIZE m_sizeVert = {0, 0};    // docked along a vertical edge
    SIZE m_sizeFloat = {0, 0};   // its floating window
    BOOL m_bDragging = FALSE;
    RECT m_rectDrawn = {0, 0, 0, 0};
    BOOL m_bDrawnThick = FALSE;
    BOOL m_bDrawn = FALSE;
};
