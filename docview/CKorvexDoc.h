// The shape document: owns the shapes, empties them on New, and reads and
// writes them through the document file.
#pragma once

#include "framework/win/CDocument.h"
#include "model/CShapeArray.h"

class CKorvexDoc : public CDocument {
    DECLARE_DYNCREATE(CKorvexDoc)
public:
    CKorvexDoc() = default;
    ~CKorvexDoc() override = default;

    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    // Empties the shapes, so that a file of zero bytes (which is never
    // read) opens as an empty document instead of keeping the old shapes.
    void DeleteContents() override;

    CShapeArray m_shapes;

    DECLARE_MESSAGE_MAP()
};
