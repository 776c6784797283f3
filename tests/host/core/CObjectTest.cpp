/*
 * Checks the run-time class records built by the declare and implement macros, and what rests on
 * them: creating objects, asking their kind, telling exceptions apart and naming a class in a
 * dump. Three small classes, one for each pair of macros, give the records something to describe.
 * The exception tests also cover the throwing helpers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/core/CArchiveException.h"
#include "framework/core/CFileException.h"
#include "framework/core/CMemFile.h"
#include "framework/core/CMemoryException.h"
#include "framework/core/CDumpContext.h"

namespace {

// The dynamic pair gives a class its record and kind tests, but no way to create an object from
// the record.
class CAnimal : public CObject {
    DECLARE_DYNAMIC(CAnimal)
};
IMPLEMENT_DYNAMIC(CAnimal, CObject)

class CDog : public CAnimal {
    DECLARE_DYNCREATE(CDog)
public:
    // A value set by the constructor, so a test can tell that CreateObject really ran it.
    int legs = 4;
};
IMPLEMENT_DYNCREATE(CDog, CAnimal)

class CStone : public CObject {
    DECLARE_SERIAL(CStone)
};
// The 3 is the schema number, which ends up in the record's m_wSchema.
IMPLEMENT_SERIAL(CStone, CObject, 3)

TEST(CObjectTest, RuntimeClassRecordsDescribeTheClasses) {
    struct Case {
        const CRuntimeClass* cls;
        const char* name;
        int size;
        UINT schema;
        bool creatable;
        const CRuntimeClass* base;
    };
    // Classes without a serial macro carry 0xFFFF as their schema. Only the dyncreate and serial
    // macros supply a creating function, and CObject, the root, has no base.
    const Case cases[] = {
        {RUNTIME_CLASS(CObject), "CObject", int(sizeof(CObject)), 0xFFFF, false, nullptr},
        {RUNTIME_CLASS(CAnimal), "CAnimal", int(sizeof(CAnimal)), 0xFFFF, false, RUNTIME_CLASS(CObject)},
        {RUNTIME_CLASS(CDog), "CDog", int(sizeof(CDog)), 0xFFFF, true, RUNTIME_CLASS(CAnimal)},
        {RUNTIME_CLASS(CStone), "CStone", int(sizeof(CStone)), 3, true, RUNTIME_CLASS(CObject)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.cls->m_lpszClassName, c.name);
        EXPECT_EQ(c.cls->m_nObjectSize, c.size);
        EXPECT_EQ(c.cls->m_wSchema, c.schema);
        EXPECT_EQ(c.cls->m_pfnCreateObject != nullptr, c.creatable);
        EXPECT_EQ(c.cls->m_pBaseClass, c.base);
    }
}

TEST(CObjectTest, DynamicCreationAndKindOf) {
    // The caller owns the new object, so it goes straight into a unique_ptr.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CDog)->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CDog));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CAnimal)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CStone)));
    EXPECT_EQ(static_cast<CDog*>(made.get())->legs, 4);
    // With no creating function in the record, CreateObject returns null and does not throw.
    EXPECT_EQ(RUNTIME_CLASS(CAnimal)->CreateObject(), nullptr);
    EXPECT_FALSE(made->IsSerializable());
    CStone stone;
    EXPECT_TRUE(stone.IsSerializable());
}

TEST(CObjectTest, ExceptionsKnowTheirKind) {
    CArchiveException archive(CArchiveException::endOfFile, "a.kvx");
    CFileException file(CFileException::diskFull, 28, "b.kvx");
    CMemoryException memory;
    const CException* all[] = {&archive, &file, &memory};
    const CRuntimeClass* kinds[] = {RUNTIME_CLASS(CArchiveException), RUNTIME_CLASS(CFileException),
                                    RUNTIME_CLASS(CMemoryException)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(all[i]->IsKindOf(RUNTIME_CLASS(CException)));
        // Nine checks in all, true only where i == k: the three kinds are siblings under
        // CException, and none may pass for another.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(all[i]->IsKindOf(kinds[k]), i == k);
    }
    // The catch must run: a throw that returned would pass unseen.
    bool caught = false;
    try {
        AfxThrowFileException(CFileException::sharingViolation, 32, "c.kvx");
    } catch (const CException& e) {
        caught = true;
        // Caught as the base by reference, the object keeps its full type; a copy cut down to
        // CException would make this cast null.
        const CFileException* fe = dynamic_cast<const CFileException*>(&e);
        ASSERT_NE(fe, nullptr);
        EXPECT_EQ(fe->m_cause, CFileException::sharingViolation);
        EXPECT_EQ(fe->m_lOsError, 32);
        EXPECT_EQ(fe->m_strFileName, "c.kvx");
    }
    EXPECT_TRUE(caught) << "AfxThrowFileException returned";
    EXPECT_THROW(AfxThrowArchiveException(CArchiveException::badSchema), CArchiveException);
    EXPECT_THROW(AfxThrowMemoryException(), CMemoryException);
}

TEST(CObjectTest, DumpWritesTheClassName) {
    // The dump context writes through a pointer to this file, so the file is declared first and
    // outlives it.
    CMemFile out;
    CDumpContext dc(&out);
    CDog dog;
    dog.Dump(dc);
    dc << 42 << " " << CString("end");
    std::string text(reinterpret_cast<const char*>(out.GetData()), out.GetLength());
    // Only the start is compared, because the address that follows differs from run to run.
    EXPECT_EQ(text.find("a CDog at "), 0u);
    EXPECT_NE(text.find("42 end"), std::string::npos);
}

}  // namespace
