// Run-time class records: one static record per class that declares itself
// dynamic, giving its name, size, schema, factory and base class.
#pragma once

#include "framework/core/CoreTypes.h"

class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                      // 0xFFFF when not serializable
    CObject* (*m_pfnCreateObject)();     // nullptr when not creatable
    CRuntimeClass* m_pBaseClass;         // nullptr only for CObject

    // A new object of this class, or nullptr when the class has no factory.
    CObject* CreateObject() const;
    // True when this class is pBaseClass or derives from it.
    bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// Inside the class body. Leaves the access at public.
#define DECLARE_DYNAMIC(class_name)                         \
public:                                                     \
    static CRuntimeClass class##class_name;                 \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                       \
    DECLARE_DYNAMIC(class_name)                             \
    static CObject* CreateObject();

// Serializable classes carry a schema number; objects are never written
// tagged with their class, so nothing more is needed.
#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define KORVEX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew) \
    CRuntimeClass class_name::class##class_name = {                                  \
        #class_name, static_cast<int>(sizeof(class_name)), (wSchema), (pfnNew),      \
        RUNTIME_CLASS(base_class_name)};                                             \
    CRuntimeClass* class_name::GetRuntimeClass() const {                             \
        return RUNTIME_CLASS(class_name);                                            \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    KORVEX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                           \
    CObject* class_name::CreateObject() { return new class_name; }                 \
    KORVEX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF,             \
                                  &class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                     \
    CObject* class_name::CreateObject() { return new class_name; }                 \
    KORVEX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, (wSchema),          \
                                  &class_name::CreateObject)
