// A file that runs a hook once, when a given number of bytes has been
// written to it: another program acting in the middle of a save.
#pragma once

#include <functional>

#include "framework/core/CFile.h"

class CWriteHookFile : public CFile {
public:
    CWriteHookFile(UINT nAfter, std::function<void()> hook)
        : m_nLeft(nAfter), m_hook(std::move(hook)) {}
    void Write(const void* lpBuf, UINT nCount) override;

private:
    UINT m_nLeft;
    std::function<void()> m_hook;
};
