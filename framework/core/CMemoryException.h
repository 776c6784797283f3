// Memory ran out, or a requested size cannot be represented.
#pragma once

#include "framework/core/CException.h"

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException() = default;
    ~CMemoryException() override = default;
};

[[noreturn]] void AfxThrowMemoryException();
