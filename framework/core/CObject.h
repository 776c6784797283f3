// The root of the framework's classes: run-time class information,
// serialization and diagnostics. Copyable, so value classes may derive from it.
#pragma once

#include "framework/core/CRuntimeClass.h"

class CArchive;
class CDumpContext;

class CObject {
public:
    static CRuntimeClass classCObject;

    // Virtual slots in this order: GetRuntimeClass, destructor, Serialize,
    // AssertValid, Dump.
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    // Does nothing here; classes stored in a document replace it.
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    bool IsKindOf(const CRuntimeClass* pClass) const;
    bool IsSerializable() const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject(CObject&&) = default;
    CObject& operator=(const CObject&) = default;
    CObject& operator=(CObject&&) = default;
};
