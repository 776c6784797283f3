// The base of the framework's exceptions. They are thrown by value and caught
// by reference (catch (const CException& e)). The texts shown to the user
// belong to the Win32 layer; these classes only carry causes and file names.
#pragma once

#include "framework/core/CObject.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException() = default;
    ~CException() override = default;
};
