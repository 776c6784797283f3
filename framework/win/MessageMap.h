// Static message maps: each class that handles messages or commands keeps one
// table of entries, chained to its base class's table. An entry binds a
// window message, or a command (or a range of commands) with its notification
// code, to a small thunk that calls the member function.
#pragma once

#include <windows.h>

class CCmdTarget;

// Notification codes of a routed command.
enum : UINT {
    CN_COMMAND = 0,            // run the command
    CN_UPDATE_COMMAND_UI = 0xFFFFFFFF,  // ask for its enabled/checked state
};

using AFX_THUNK = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;   // WM_COMMAND for commands; 0 ends the table
    UINT nCode;      // CN_COMMAND or CN_UPDATE_COMMAND_UI for commands
    UINT nID;        // first command id
    UINT nLastID;    // last command id (== nID unless a range)
    AFX_THUNK pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Which target a routed command would reach, without running it.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
    const AFX_MSGMAP_ENTRY* pEntry = nullptr;
};

#define DECLARE_MESSAGE_MAP()                               \
protected:                                                  \
    static const AFX_MSGMAP* GetThisMessageMap();           \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                              \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                     \
        return GetThisMessageMap();                                         \
    }                                                                       \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                       \
        typedef theClass ThisClass;                                         \
        typedef baseClass TheBaseClass;                                     \
        static_assert(sizeof(ThisClass) > 0, "a complete class");           \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                   \
            {0, 0, 0, 0, nullptr}                                           \
        };                                                                  \
        static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap,    \
                                       entries};                            \
        return &map;                                                        \
    }

#define AFX_THIS(t) static_cast<ThisClass*>(t)

// ---- commands ------------------------------------------------------------
#define ON_COMMAND(id, memberFxn)                                           \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id),                        \
     [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {                         \
         AFX_THIS(t)->memberFxn();                                          \
         return 0;                                                          \
     }},

#define ON_COMMAND_RANGE(id, idLast, memberFxn)                             \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast),                    \
     [](CCmdTarget* t, WPARAM w, LPARAM) -> LRESULT {                       \
         AFX_THIS(t)->memberFxn((UINT)w);                                   \
         return 0;                                                          \
     }},

// Like ON_COMMAND_RANGE, but the handler returns BOOL: FALSE lets routing
// go on to the next target.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                          \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast),                    \
     [](CCmdTarget* t, WPARAM w, LPARAM) -> LRESULT {                       \
         return AFX_THIS(t)->memberFxn((UINT)w) ? 1 : AFX_ROUTE_ON;         \
     }},
#define ON_COMMAND_EX(id, memberFxn) ON_COMMAND_EX_RANGE(id, id, memberFxn)

#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                   \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast),          \
     [](CCmdTarget* t, WPARAM, LPARAM l) -> LRESULT {                       \
         AFX_THIS(t)->memberFxn(reinterpret_cast<CCmdUI*>(l));              \
         return 0;                                                          \
     }},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    ON_UPDATE_COMMAND_UI_RANGE(id, id, memberFxn)

// A thunk result that means "not handled after all: keep routing".
#define AFX_ROUTE_ON ((LRESULT)0x7FFFFFFF)

// ---- window messages ----------------------------------------------------
// A handler whose result is the message's result.
#define AFX_RESULT_MESSAGE(message, call)                                   \
    {(UINT)(message), 0, 0, 0,                                              \
     [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                     \
         (void)w; (void)l;                                                  \
         return AFX_THIS(t)->call;                                          \
     }},

// The general form: the handler gets wParam and lParam and returns LRESULT.
#define ON_MESSAGE(message, memberFxn) \
    AFX_RESULT_MESSAGE(message, memberFxn(w, l))

// A handler with no result: the message's result is 0.
#define AFX_VOID_MESSAGE(message, call)                                     \
    {(UINT)(message), 0, 0, 0,                                              \
     [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                     \
         (void)w; (void)l;                                                  \
         AFX_THIS(t)->call;                                                 \
         return 0;                                                          \
     }},

#define ON_WM_DESTROY() AFX_VOID_MESSAGE(WM_DESTROY, OnDestroy())
#define ON_WM_CLOSE() AFX_VOID_MESSAGE(WM_CLOSE, OnClose())
#define ON_WM_PAINT() AFX_VOID_MESSAGE(WM_PAINT, OnPaint())
#define ON_WM_SIZE() \
    AFX_VOID_MESSAGE(WM_SIZE, OnSize((UINT)w, LOWORD(l), HIWORD(l)))
#define ON_WM_SETFOCUS() \
    AFX_VOID_MESSAGE(WM_SETFOCUS, OnSetFocus(reinterpret_cast<HWND>(w)))
#define ON_WM_INITMENUPOPUP()                                               \
    AFX_VOID_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopup(                     \
        reinterpret_cast<HMENU>(w), LOWORD(l), HIWORD(l) != 0))
#define ON_WM_MENUSELECT()                                                  \
    AFX_VOID_MESSAGE(WM_MENUSELECT, OnMenuSelect(LOWORD(w), HIWORD(w),      \
                                                 reinterpret_cast<HMENU>(l)))
#define ON_WM_ENTERIDLE()                                                   \
    AFX_VOID_MESSAGE(WM_ENTERIDLE, OnEnterIdle((UINT)w,                     \
                                               reinterpret_cast<HWND>(l)))
#define ON_WM_CREATE() \
    AFX_RESULT_MESSAGE(WM_CREATE, OnCreate(reinterpret_cast<LPCREATESTRUCT>(l)))
#define ON_WM_ERASEBKGND() \
    AFX_RESULT_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd(reinterpret_cast<HDC>(w)))
