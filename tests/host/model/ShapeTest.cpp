/*
 * Pins down how points, shapes and arrays of shapes behave as plain values: what a fresh object
 * holds, and that a copy and its source can change without touching each other. Shapes are mostly
 * built through MakeShape and compared by ExpectSameShape, which looks at name, visibility and
 * points. The array stores copies as well, so one test changes a shape after adding it, or takes
 * one out with GetAt, and looks whether the stored one moved. The tests share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "model/CShapeArray.h"

namespace {

CShape MakeShape(const char* name, bool visible, std::initializer_list<CPoint3D> points) {
    CShape s;
    s.m_name = name;
    s.m_visible = visible;
    for (CPoint3D p : points) s.Add(p);
    return s;
}

void ExpectSameShape(const CShape& a, const CShape& b) {
    EXPECT_EQ(a.m_name, b.m_name);
    EXPECT_EQ(a.m_visible, b.m_visible);
    // Fatal, because the loop below indexes both shapes by a's size. It leaves just this helper;
    // the calling test goes on.
    ASSERT_EQ(a.GetSize(), b.GetSize());
    for (int i = 0; i < a.GetSize(); ++i) EXPECT_EQ(a[i], b[i]) << "point " << i;
}

TEST(ShapeTest, NewObjectsAreEmptyVisibleAndAtTheOrigin) {
    CShape s;
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_TRUE(s.m_name.IsEmpty());
    EXPECT_TRUE(s.m_visible);
    CPoint3D p;
    EXPECT_EQ(p, CPoint3D(0, 0, 0));
    s.SetSize(3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s[i], CPoint3D(0, 0, 0));
    CShapeArray shapes;
    shapes.SetSize(2);
    EXPECT_TRUE(shapes[1].m_visible);
    EXPECT_EQ(shapes[1].GetSize(), 0);
}

TEST(ShapeTest, CopiesAreIndependentBothWays) {
    // Stays untouched as the reference value, since both source and its copies get changed below.
    const CShape original = MakeShape("wing", true, {{1, 2, 3}, {4, 5, 6}});
    CShape source = original;
    CShape copy(source);
    CShape assigned;
    assigned = source;
    for (CShape* changed : {&copy, &assigned}) {
        changed->m_name = "other";
        changed->m_visible = false;
        changed->ElementAt(0).x = 99;
        CPoint3D extra(7, 7, 7);
        changed->Add(extra);
    }
    ExpectSameShape(source, original);

    CShape later(source);
    // Now the other direction: the source changes and the copy taken just before must not follow.
    source.m_name += "!";
    source.ElementAt(1).z = -1;
    source.RemoveAt(0);
    ExpectSameShape(later, original);
}

TEST(ShapeTest, AssigningAShapeWithoutPointsEmptiesTheTarget) {
    CShape target = MakeShape("full", true, {{1, 1, 1}, {2, 2, 2}});
    const CShape empty = MakeShape("hollow", false, {});
    target = empty;
    EXPECT_EQ(target.GetSize(), 0);
    EXPECT_EQ(target.m_name, "hollow");
    EXPECT_FALSE(target.m_visible);
}

TEST(ShapeTest, AssigningAShapeToItselfKeepsIt) {
    CShape s = MakeShape("self", false, {{1, 2, 3}});
    CShape& alias = s;
    s = alias;
    ExpectSameShape(s, MakeShape("self", false, {{1, 2, 3}}));
}

TEST(ShapeTest, ExtremeCoordinatesSurviveCopies) {
    // The limits of a 32-bit coordinate, which would show a copy that narrows or negates a value
    // on the way.
    const CPoint3D extremes[] = {{INT32_MIN, INT32_MAX, 0}, {INT32_MAX, INT32_MIN, -1}, {0, 0, INT32_MIN}};
    CShape s;
    for (CPoint3D p : extremes) s.Add(p);
    CShape copy(s);
    CShape assigned;
    assigned = copy;
    CPoint3D point(extremes[0]);
    CPoint3D pointAssigned;
    pointAssigned = point;
    EXPECT_EQ(pointAssigned, extremes[0]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(assigned[i], extremes[i]);
}

TEST(ShapeTest, GetAtGivesACopyAndElementAtTheShapeItself) {
    CShapeArray shapes;
    CShape a = MakeShape("a", true, {{1, 1, 1}});
    CShape b = MakeShape("b", true, {{2, 2, 2}});
    shapes.Add(a);
    shapes.Add(b);
    a.m_name = "changed after Add";
    EXPECT_EQ(shapes[0].m_name, "a") << "Add stores a copy";

    CShape got = shapes.GetAt(1);
    got.m_visible = false;
    got.ElementAt(0).x = 50;
    EXPECT_TRUE(shapes.GetAt(1).m_visible);
    EXPECT_EQ(shapes.GetAt(1)[0].x, 2);

    shapes.ElementAt(1).m_visible = false;
    EXPECT_FALSE(shapes.GetAt(1).m_visible);
}

TEST(ShapeTest, ManyShapesKeepTheirPointsWhileTheArrayGrows) {
    CShapeArray shapes;
    for (int i = 0; i < 300; ++i) {
        CShape s;
        s.m_name.Format("s%d", i);
        // Shape i gets i % 5 + 1 points, so neighbours differ in size. Shape 7 holds three: (7, 0,
        // -7), (7, 1, -7) and (7, 2, -7).
        for (int k = 0; k <= i % 5; ++k) {
            CPoint3D p(i, k, -i);
            s.Add(p);
        }
        shapes.Add(s);
    }
    // The argument refers to storage that Add may have to move while growing, so the copy must
    // still come out whole.
    shapes.Add(shapes.ElementAt(7));   // an element of the array itself
    ASSERT_EQ(shapes.GetSize(), 301);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(shapes[i].GetSize(), i % 5 + 1);
        // Looks at the last point of each shape; for shape 7 that is index 2, (7, 2, -7).
        ASSERT_EQ(shapes[i][i % 5], CPoint3D(i, i % 5, -i));
    }
    ExpectSameShape(shapes[300], shapes[7]);
    shapes.RemoveAll();
    EXPECT_EQ(shapes.GetSize(), 0);
}

TEST(ShapeTest, RunTimeClasses) {
    const CRuntimeClass* cls = RUNTIME_CLASS(CPoint3D);
    EXPECT_STREQ(cls->m_lpszClassName, "CPoint3D");
    EXPECT_EQ(cls->m_nObjectSize, int(sizeof(CPoint3D)));
    EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CObject));
    std::unique_ptr<CObject> made(cls->CreateObject());
    // Fatal, since the cast on the next line relies on the object being a CPoint3D.
    ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(CPoint3D)));
    EXPECT_EQ(*static_cast<CPoint3D*>(made.get()), CPoint3D(0, 0, 0));
    CShape shape;
    CShapeArray shapes;
    // Shapes and their array answer with the base class: unlike CPoint3D, they report no run-time
    // class of their own.
    EXPECT_EQ(shape.GetRuntimeClass(), RUNTIME_CLASS(CObject));
    EXPECT_EQ(shapes.GetRuntimeClass(), RUNTIME_CLASS(CObject));
}

}  // namespace
