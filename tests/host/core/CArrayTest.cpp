/*
 * Checks CArray's element lifetimes, ordering, growth and ownership of storage, mostly with an
 * element type that counts its own objects. Numbers builds an array holding 0 to n-1 and Values
 * turns an array back into plain integers for comparison. The fixture zeroes the live count before
 * each test and expects zero afterwards, when the test's local arrays are gone. The assignment
 * count is not reset by the fixture, so a test that uses it clears it first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "framework/core/CArray.h"
#include "framework/core/CString.h"

namespace {

// Counts live objects, so that leaks and double destruction show up as a
// wrong count, and records copies made through assignment.
struct Tracked : CObject {
    static int live;
    static int assignments;
    int value = 0;
    CString text;
    Tracked() { ++live; }
    // The text length follows from the value, so a damaged copy can be told from its value alone:
    // 9 goes with two letters.
    explicit Tracked(int v) : value(v), text(CString('a', v % 7)) { ++live; }
    // Copies must be counted too, or their destruction would take live below zero. Declaring this
    // constructor also suppresses the implicit move, so moving a Tracked makes a counted copy.
    Tracked(const Tracked& o) : CObject(o), value(o.value), text(o.text) { ++live; }
    // Leaves live alone, because assignment creates no object.
    Tracked& operator=(const Tracked& o) {
        value = o.value;
        text = o.text;
        ++assignments;
        return *this;
    }
    ~Tracked() override { --live; }
};
int Tracked::live = 0;
int Tracked::assignments = 0;

using TrackedArray = CArray<Tracked, Tracked&>;

std::vector<int> Values(const TrackedArray& a) {
    std::vector<int> v;
    for (int i = 0; i < a.GetSize(); ++i) v.push_back(a[i].value);
    return v;
}

TrackedArray Numbers(int n) {
    TrackedArray a;
    for (int i = 0; i < n; ++i) {
        // The array's argument type is Tracked&, which does not bind to a temporary, so the value
        // needs a named object.
        Tracked t(i);
        a.Add(t);
    }
    return a;
}

class CArrayTest : public ::testing::Test {
protected:
    // Starts from zero so that a wrong count left by one failed test does not spread to the next.
    void SetUp() override { Tracked::live = 0; }
    void TearDown() override { EXPECT_EQ(Tracked::live, 0) << "elements leaked or destroyed twice"; }
};

TEST_F(CArrayTest, GrowingDefaultConstructsAndShrinkingDestroys) {
    {
        TrackedArray a;
        a.SetSize(5);
        EXPECT_EQ(a.GetSize(), 5);
        EXPECT_EQ(Tracked::live, 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i].value, 0);
        a[4].value = 9;
        a.SetSize(3);
        EXPECT_EQ(Tracked::live, 3);
        a.SetSize(6);
        EXPECT_EQ(a[3].value, 0) << "a slot given back and grown again must be new";
        EXPECT_EQ(a.GetUpperBound(), 5);
        a.RemoveAll();
        EXPECT_EQ(Tracked::live, 0);
        EXPECT_TRUE(a.IsEmpty());
        // RemoveAll must release the storage as well as destroy the elements, which a null data
        // pointer shows.
        EXPECT_EQ(a.GetData(), nullptr);
    }
}

TEST_F(CArrayTest, AddAppendsCopiesThroughAssignmentAndKeepsOrderAcrossGrowth) {
    TrackedArray a;
    for (int i = 0; i < 1000; ++i) {
        Tracked t(i);
        // Cleared after t is built and before each Add. Exactly one assignment is then expected
        // even when the storage grows, so existing elements must reach the new block without
        // operator=.
        Tracked::assignments = 0;
        EXPECT_EQ(a.Add(t), i);
        EXPECT_EQ(Tracked::assignments, 1) << "Add stores through the element's assignment";
    }
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(a[i].value, i);
        ASSERT_EQ(a[i].text, CString('a', i % 7));
    }
}

TEST_F(CArrayTest, AddOfAnOwnElementSurvivesTheReallocationItCauses) {
    TrackedArray a = Numbers(4);
    // ElementAt refers into the array's own storage, so an Add that reallocates must copy the
    // value before the old block goes. The size is 4 + round here, so the index is simply round
    // and the pattern 0, 1, 2, 3 repeats.
    for (int round = 0; round < 40; ++round) a.Add(a.ElementAt(round % a.GetSize()));
    std::vector<int> v = Values(a);
    std::vector<int> expected = {0, 1, 2, 3};
    for (int round = 0; round < 40; ++round) expected.push_back(expected[round % expected.size()]);
    EXPECT_EQ(v, expected);
}

TEST_F(CArrayTest, GrowthIsGeometric) {
    TrackedArray a;
    int reallocations = 0;
    const Tracked* last = nullptr;
    for (int i = 0; i < 100000; ++i) {
        Tracked t(i);
        a.Add(t);
        // A changed data pointer counts as a reallocation, and the first block counts because last
        // starts as null.
        if (a.GetData() != last) ++reallocations;
        last = a.GetData();
    }
    // Doubling from one element passes 100000 after about 17 steps and growth by half after about
    // 30, while a fixed step of 1024 would need about 98.
    EXPECT_LT(reallocations, 40);
}

TEST_F(CArrayTest, ReserveHoldsExactlyWhatWasAskedAndAddFillsItWithoutMoving) {
    CArray<int, int> a;
    a.Reserve(1000);
    const int* data = a.GetData();
    for (int i = 0; i < 1000; ++i) a.Add(i);
    EXPECT_EQ(a.GetData(), data);
    // Element 1001 no longer fits the reserved 1000, so this Add has to move the data.
    a.Add(1000);
    EXPECT_NE(a.GetData(), data);
}

TEST_F(CArrayTest, GetAtIsACopyAndElementAtIsTheElement) {
    TrackedArray a = Numbers(3);
    Tracked copy = a.GetAt(1);
    copy.value = 50;
    EXPECT_EQ(a[1].value, 1);
    a.ElementAt(1).value = 60;
    EXPECT_EQ(a.GetAt(1).value, 60);
    Tracked t(70);
    a.SetAt(2, t);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 60, 70}));
}

TEST_F(CArrayTest, InsertAndRemoveKeepTheOtherElementsInOrder) {
    struct Case {
        const char* what;
        std::vector<int> before;
        int index;
        int count;
        bool insert;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"insert at front", {0, 1, 2}, 0, 1, true, {9, 0, 1, 2}},
        {"insert in middle, twice", {0, 1, 2}, 1, 2, true, {0, 9, 9, 1, 2}},
        {"insert at end", {0, 1, 2}, 3, 1, true, {0, 1, 2, 9}},
        {"insert past end fills with defaults", {0, 1}, 4, 1, true, {0, 1, 0, 0, 9}},
        {"insert into empty", {}, 0, 3, true, {9, 9, 9}},
        {"remove first", {0, 1, 2, 3}, 0, 1, false, {1, 2, 3}},
        {"remove middle two", {0, 1, 2, 3}, 1, 2, false, {0, 3}},
        {"remove last", {0, 1, 2, 3}, 3, 1, false, {0, 1, 2}},
        {"remove all", {0, 1, 2, 3}, 0, 4, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackedArray a;
        for (int v : c.before) {
            Tracked t(v);
            a.Add(t);
        }
        if (c.insert) {
            Tracked nine(9);
            // Inserting at 4 into an array of two makes slots 2 and 3 default elements and puts
            // the nine at 4, for a final size of five.
            a.InsertAt(c.index, nine, c.count);
        } else {
            a.RemoveAt(c.index, c.count);
        }
        EXPECT_EQ(Values(a), c.after);
        // The locals t and nine are already destroyed here, so the live objects are exactly the
        // array's elements.
        EXPECT_EQ(Tracked::live, a.GetSize());
    }
}

TEST_F(CArrayTest, InsertingAnArrayIntoItself) {
    TrackedArray a = Numbers(3);
    // Opening the gap shifts elements 1 and 2 of the very array being read, so the source values
    // must be secured first. The result is 0, then the inserted 0, 1, 2, then 1, 2.
    a.InsertAt(1, &a);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 0, 1, 2, 1, 2}));
    a.Append(a);
    EXPECT_EQ(a.GetSize(), 12);
    EXPECT_EQ(a[6].value, 0);
}

TEST_F(CArrayTest, CopiesAreDeepAndIndependent) {
    TrackedArray a = Numbers(3);
    TrackedArray b(a);
    TrackedArray c;
    c = a;
    b[0].value = 100;
    c[1].text = "changed";
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(a[1].text, CString('a', 1));
    TrackedArray d = Numbers(5);
    d.Copy(a);
    EXPECT_EQ(Values(d), Values(a));
    // Copying an array onto itself must not clear the target first, as that would lose the source.
    d.Copy(d);
    EXPECT_EQ(Values(d), Values(a));
    TrackedArray empty;
    d.Copy(empty);
    EXPECT_TRUE(d.IsEmpty());
    // Append returns the index of the first added element: 0 for the empty array, then 3.
    EXPECT_EQ(d.Append(a), 0);
    EXPECT_EQ(d.Append(a), 3);
    EXPECT_EQ(Values(d), (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

TEST_F(CArrayTest, MoveAndSwapHandOverTheStorageWithoutCopying) {
    TrackedArray a = Numbers(1000);
    TrackedArray c = Numbers(2);
    TrackedArray d = Numbers(7);
    const Tracked* data = a.GetData();
    const Tracked* dData = d.GetData();
    // Reset only now, because building the three arrays used assignment.
    Tracked::assignments = 0;
    TrackedArray b(std::move(a));
    EXPECT_EQ(b.GetData(), data);
    EXPECT_TRUE(a.IsEmpty());
    c = std::move(b);
    EXPECT_EQ(c.GetData(), data);
    EXPECT_EQ(c.GetSize(), 1000);
    c.Swap(d);
    EXPECT_EQ(c.GetData(), dData);
    EXPECT_EQ(d.GetData(), data);
    EXPECT_EQ(Tracked::assignments, 0);
    // 1000 + 2 + 7 elements were built, and the move assignment destroyed the two that c held,
    // leaving 1007.
    EXPECT_EQ(Tracked::live, 1007);
}

TEST_F(CArrayTest, SizesThatCannotBeRepresentedRaiseMemoryExceptionAndKeepTheArray) {
    struct Huge : CObject {
        char bytes[size_t(1) << 40];
    };
    CArray<Huge, Huge&> huge;
    // 2^24 elements of at least 2^40 bytes need 2^64 bytes or more, which a 64-bit size_t cannot
    // hold. The size must be checked before the product wraps to a small number.
    EXPECT_THROW(huge.SetSize(1 << 24), CMemoryException);
    EXPECT_THROW(huge.Reserve(INT_MAX), CMemoryException);
    EXPECT_TRUE(huge.IsEmpty());

    TrackedArray a = Numbers(3);
    EXPECT_THROW(a.SetSize(-1), CMemoryException);
    Tracked t(5);
    // 3 + INT_MAX does not fit an int. The check has to come before any element is shifted, since
    // the array must still read 0, 1, 2.
    EXPECT_THROW(a.InsertAt(1, t, INT_MAX), CMemoryException);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2}));
}

TEST_F(CArrayTest, FreeExtraGivesBackUnusedSlots) {
    CArray<int, int> a;
    a.Reserve(100);
    a.Add(1);
    a.Add(2);
    // Capacity drops from the reserved 100 to the two elements in use, so the next Add needs a new
    // block.
    a.FreeExtra();
    const int* data = a.GetData();
    a.Add(3);
    EXPECT_NE(a.GetData(), data) << "after FreeExtra the array was full";
    EXPECT_EQ(a[2], 3);
}

}  // namespace
