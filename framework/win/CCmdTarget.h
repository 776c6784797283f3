// The root of everything that takes commands: walks its message map (and its
// bases' maps) for a command or a window message.
#pragma once

#include "framework/core/CObject.h"
#include "framework/win/MessageMap.h"

class CCmdUI;

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Runs command nID with code nCode (CN_COMMAND, CN_UPDATE_COMMAND_UI)
    // when this target's maps list it; with pHandlerInfo set it only tells
    // who would handle it. Derived classes route on to other targets.
    virtual BOOL OnCmdMsg(UINT nID, UINT nCode, void* pExtra,
                          AFX_CMDHANDLERINFO* pHandlerInfo);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    // The first entry of this object's maps for a window message.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;
    // Calls the entries of this object's maps for a command until one
    // handles it; FALSE when none does.
    BOOL DispatchCommand(UINT nID, UINT nCode, void* pExtra,
                         AFX_CMDHANDLERINFO* pHandlerInfo);
};
