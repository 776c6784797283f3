/*
 * Creates objects through a record's factory and tests descent by following m_pBaseClass. Records
 * are compared by address, so each class needs exactly one.
 */
#include "framework/core/CRuntimeClass.h"

#include <new>

#include "framework/core/CMemoryException.h"

CObject* CRuntimeClass::CreateObject() const {
    if (m_pfnCreateObject == nullptr) return nullptr;
    try {
        return m_pfnCreateObject();
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pBaseClass)
        if (p == pBaseClass) return true;
    return false;
}
