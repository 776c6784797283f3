// A growable array of TYPE held by value. Elements are default-constructed
// when the array grows, stored through TYPE's assignment and destroyed
// through TYPE's (virtual) destructor, unless the type declares that it needs
// none (CArrayElementNeedsNoDestructor). Storage grows geometrically; a size
// that cannot be allocated or represented raises CMemoryException.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "framework/core/CMemoryException.h"
#include "framework/core/CObject.h"

// Element types whose destructor does nothing, even though it may be virtual
// (a value class derived from CObject). The array gives back their storage
// without calling the destructor once per element. A type says so by
// specialising this to std::true_type right after its class.
template <class TYPE>
struct CArrayElementNeedsNoDestructor : std::is_trivially_destructible<TYPE> {};

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;
    CArray(const CArray& src) : CObject(src) { Copy(src); }
    CArray(CArray&& src) noexcept : CObject(src) { Swap(src); }
    CArray& operator=(const CArray& src) {
        if (this != &src) Copy(src);
        return *this;
    }
    CArray& operator=(CArray&& src) noexcept {
        if (this != &src) {
            FreeAll();
            Swap(src);
        }
        return *this;
    }
    ~CArray() override { FreeAll(); }

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    bool IsEmpty() const { return m_nSize == 0; }
    int GetUpperBound() const { return m_nSize - 1; }
    // The elements the storage holds room for, the size included.
    int GetCapacity() const { return m_nMaxSize; }

    // Grows (default-constructing new elements) or shrinks to nNewSize.
    // nGrowBy >= 0 sets the least number of slots added on each growth.
    void SetSize(int nNewSize, int nGrowBy = -1);
    // Makes room for nCapacity elements in total, without changing the size.
    void Reserve(int nCapacity);
    void FreeExtra();
    // Destroys every element and releases the storage.
    void RemoveAll() { FreeAll(); }

    TYPE GetAt(int nIndex) const { return ElementAt(nIndex); }
    void SetAt(int nIndex, ARG_TYPE newElement) { ElementAt(nIndex) = newElement; }
    TYPE& ElementAt(int nIndex) {
        ASSERT(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    const TYPE& ElementAt(int nIndex) const {
        ASSERT(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    const TYPE& operator[](int nIndex) const { return ElementAt(nIndex); }
    TYPE* GetData() { return m_pData; }
    const TYPE* GetData() const { return m_pData; }

    void SetAtGrow(int nIndex, ARG_TYPE newElement);
    // Appends a copy of newElement; returns its index.
    int Add(ARG_TYPE newElement);
    // Appends copies of src's elements; returns the index of the first.
    int Append(const CArray& src);
    void Copy(const CArray& src);
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1);
    void InsertAt(int nStartIndex, const CArray* pNewArray);
    void RemoveAt(int nIndex, int nCount = 1);

    void Swap(CArray& other) noexcept {
        std::swap(m_pData, other.m_pData);
        std::swap(m_nSize, other.m_nSize);
        std::swap(m_nMaxSize, other.m_nMaxSize);
        std::swap(m_nGrowBy, other.m_nGrowBy);
    }

    // Takes over the elements that the caller constructed in place (as
    // exactly TYPE) in the reserved slots [GetSize(), nNewSize) of GetData(),
    // after a Reserve of at least nNewSize.
    void AdoptConstructed(int nNewSize) {
        ASSERT(nNewSize >= m_nSize && nNewSize <= m_nMaxSize);
        m_nSize = nNewSize;
    }

protected:
    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = -1;

private:
    bool Holds(const TYPE* p) const {
        // Compared as integers: pointers into different objects are unordered.
        auto a = reinterpret_cast<std::uintptr_t>(p);
        auto lo = reinterpret_cast<std::uintptr_t>(m_pData);
        return m_pData != nullptr && a >= lo && a < lo + sizeof(TYPE) * static_cast<size_t>(m_nSize);
    }
    static TYPE* Allocate(int nCount);
    // Every element was constructed here as exactly TYPE, so the destructor
    // is named directly: the same one a virtual call would reach, without
    // the indirect call per element.
    static void Destroy(TYPE* p, int nCount) noexcept {
        if constexpr (!CArrayElementNeedsNoDestructor<TYPE>::value)
            for (int i = 0; i < nCount; ++i) p[i].TYPE::~TYPE();
    }
    void FreeAll() noexcept;
    int GrownCapacity(int nNeeded) const;
    // Moves the elements into new storage of nCapacity slots.
    void Reallocate(int nCapacity);
    void ConstructTail(int nNewSize);
    template <class SRC> int AppendOne(SRC&& newElement);
};

template <class TYPE, class ARG_TYPE>
TYPE* CArray<TYPE, ARG_TYPE>::Allocate(int nCount) {
    if (nCount < 0 || static_cast<size_t>(nCount) > PTRDIFF_MAX / sizeof(TYPE))
        AfxThrowMemoryException();
    try {
        return static_cast<TYPE*>(::operator new(sizeof(TYPE) * static_cast<size_t>(nCount)));
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeAll() noexcept {
    // An empty array holds no storage; deleting nullptr is not free everywhere
    // (a checked heap records the call), and empty arrays are freed often.
    if (m_pData == nullptr) return;
    Destroy(m_pData, m_nSize);
    ::operator delete(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
    m_nMaxSize = 0;
}

template <class TYPE, class ARG_TYPE>
int CArray<TYPE, ARG_TYPE>::GrownCapacity(int nNeeded) const {
    if (nNeeded <= m_nMaxSize) return m_nMaxSize;
    long long step = std::max<long long>(m_nMaxSize / 2, m_nGrowBy > 0 ? m_nGrowBy : 4);
    long long grown = std::max<long long>(nNeeded, m_nMaxSize + step);
    long long limit = std::min<long long>(INT_MAX, static_cast<long long>(PTRDIFF_MAX / sizeof(TYPE)));
    if (grown > limit) grown = nNeeded;   // the exact size may still fit
    return static_cast<int>(grown);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reallocate(int nCapacity) {
    ASSERT(nCapacity >= m_nSize);
    TYPE* pNew = Allocate(nCapacity);
    int moved = 0;
    try {
        for (; moved < m_nSize; ++moved)
            new (pNew + moved) TYPE(std::move_if_noexcept(m_pData[moved]));
    } catch (...) {
        Destroy(pNew, moved);
        ::operator delete(pNew);
        throw;
    }
    if (m_pData != nullptr) {
        Destroy(m_pData, m_nSize);
        ::operator delete(m_pData);
    }
    m_pData = pNew;
    m_nMaxSize = nCapacity;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::ConstructTail(int nNewSize) {
    while (m_nSize < nNewSize) {
        new (m_pData + m_nSize) TYPE();
        ++m_nSize;
    }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(int nNewSize, int nGrowBy) {
    if (nNewSize < 0) AfxThrowMemoryException();
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    if (nNewSize == 0) {
        FreeAll();
        return;
    }
    if (nNewSize <= m_nSize) {
        Destroy(m_pData + nNewSize, m_nSize - nNewSize);
        m_nSize = nNewSize;
        return;
    }
    if (nNewSize > m_nMaxSize) Reallocate(GrownCapacity(nNewSize));
    ConstructTail(nNewSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reserve(int nCapacity) {
    if (nCapacity < 0) AfxThrowMemoryException();
    if (nCapacity > m_nMaxSize) Reallocate(nCapacity);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra() {
    if (m_nSize == m_nMaxSize) return;
    if (m_nSize == 0) {
        FreeAll();
        return;
    }
    Reallocate(m_nSize);
}

template <class TYPE, class ARG_TYPE>
template <class SRC>
int CArray<TYPE, ARG_TYPE>::AppendOne(SRC&& newElement) {
    if (m_nSize == INT_MAX) AfxThrowMemoryException();
    if (m_nSize == m_nMaxSize) Reallocate(GrownCapacity(m_nSize + 1));
    TYPE* p = new (m_pData + m_nSize) TYPE();
    try {
        *p = std::forward<SRC>(newElement);
    } catch (...) {
        p->~TYPE();
        throw;
    }
    return m_nSize++;
}

template <class TYPE, class ARG_TYPE>
int CArray<TYPE, ARG_TYPE>::Add(ARG_TYPE newElement) {
    const TYPE& src = newElement;
    if (Holds(&src)) {
        TYPE copy(src);    // growing may move the element it refers to
        return AppendOne(copy);
    }
    return AppendOne(src);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(int nIndex, ARG_TYPE newElement) {
    ASSERT(nIndex >= 0);
    if (nIndex < m_nSize) {
        ElementAt(nIndex) = newElement;
        return;
    }
    const TYPE& src = newElement;
    if (Holds(&src)) {
        TYPE copy(src);
        SetSize(nIndex + 1);
        m_pData[nIndex] = copy;
        return;
    }
    SetSize(nIndex + 1);
    m_pData[nIndex] = src;
}

template <class TYPE, class ARG_TYPE>
int CArray<TYPE, ARG_TYPE>::Append(const CArray& src) {
    int nOldSize = m_nSize;
    if (&src == this) {
        CArray copy(src);
        Append(copy);
        return nOldSize;
    }
    if (static_cast<long long>(m_nSize) + src.m_nSize > INT_MAX) AfxThrowMemoryException();
    Reserve(std::max(GrownCapacity(m_nSize + src.m_nSize), m_nMaxSize));
    for (int i = 0; i < src.m_nSize; ++i) AppendOne(src.m_pData[i]);
    return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src) {
    if (&src == this) return;
    if (src.m_nSize == 0) {
        FreeAll();
        return;
    }
    SetSize(src.m_nSize);
    for (int i = 0; i < src.m_nSize; ++i) m_pData[i] = src.m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nIndex, ARG_TYPE newElement, int nCount) {
    ASSERT(nIndex >= 0 && nCount >= 0);
    if (nCount <= 0) return;
    const TYPE& ref = newElement;
    if (Holds(&ref)) {
        TYPE copy(ref);
        InsertAt(nIndex, copy, nCount);
        return;
    }
    long long nNewSize = static_cast<long long>(std::max(nIndex, m_nSize)) + nCount;
    if (nNewSize > INT_MAX) AfxThrowMemoryException();
    if (nIndex >= m_nSize) {
        SetSize(static_cast<int>(nNewSize));
    } else {
        int nOldSize = m_nSize;
        SetSize(static_cast<int>(nNewSize));
        std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
    }
    for (int i = 0; i < nCount; ++i) m_pData[nIndex + i] = ref;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nStartIndex, const CArray* pNewArray) {
    ASSERT(pNewArray != nullptr && nStartIndex >= 0);
    if (pNewArray->m_nSize == 0) return;
    CArray copy(*pNewArray);    // also covers inserting an array into itself
    InsertAt(nStartIndex, copy.m_pData[0], copy.m_nSize);
    for (int i = 0; i < copy.m_nSize; ++i) m_pData[nStartIndex + i] = copy.m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(int nIndex, int nCount) {
    ASSERT(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= m_nSize);
    if (nCount <= 0) return;
    std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
    Destroy(m_pData + m_nSize - nCount, nCount);
    m_nSize -= nCount;
}
