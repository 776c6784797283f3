/*
 * Defines the class record of CMemoryException and throws it by value.
 */
#include "framework/core/CMemoryException.h"

IMPLEMENT_DYNAMIC(CMemoryException, CException)

void AfxThrowMemoryException() { throw CMemoryException(); }
