// The choice of the way a DC's lines go, from the DC's state: a table of
// states against the route each must take.
#include <gtest/gtest.h>

#include "framework/logic/LineRoute.h"

namespace {

// The state holds a function for the walker's calibration, not a flag, so the rows change the
// answer by swapping these two.
bool Trusted() { return true; }
bool Refused() { return false; }

// A memory DC over the view's bitmap with the default pen: walked.
LineDeviceState ScreenBitmap() {
    // The base state meets every condition for walking. A row then spoils one property or a few,
    // so a changed route can be traced to them. Fields not set here keep the defaults of
    // LineDeviceState.
    LineDeviceState s;
    s.onePixelSolidPen = true;
    s.plainPenColour = true;
    s.paintsIdempotently = true;
    s.copyPen = true;
    s.pixelUnits = true;
    s.originsAgree = true;
    s.clip = ClipShape::rectangle;
    s.clipBox = {0, 0, 640, 480};
    s.hasWalkerTarget = true;
    s.walkerTrusted = Trusted;
    return s;
}

// A printer's page: the same, without a bitmap.
LineDeviceState PrinterPage() {
    LineDeviceState s = ScreenBitmap();
    // With no bitmap to walk on, the route depends on whether an ink sink is passed: batched
    // without one, inked or inkBatched with one.
    s.hasWalkerTarget = false;
    return s;
}

// An ink sink that walks segments itself or only takes runs.
class TestInk : public InkSink {
public:
    explicit TestInk(bool segments) : m_segments(segments) {}
    // The drawing calls are empty because these tests only ask for the route and never draw a
    // line.
    void MoveTo(Point) override {}
    void PolylineTo(const Point*, int) override {}
    bool TakesSegments(const Rect&) const override { return m_segments; }

private:
    bool m_segments;
};

const char* Name(LineRoute r) {
    // There is no default label, so a compiler that checks switches can warn when a route is added
    // without a name. The "?" is reached only by a value outside the listed ones.
    switch (r) {
    case LineRoute::direct: return "direct";
    case LineRoute::batched: return "batched";
    case LineRoute::walked: return "walked";
    case LineRoute::inkBatched: return "inkBatched";
    case LineRoute::inked: return "inked";
    }
    return "?";
}

}  // namespace

TEST(LineRoute, EachStateTakesItsRoute) {
    struct Case {
        const char* name;
        LineDeviceState (*base)();
        // A plain function pointer, so the lambdas in the tables can't capture anything; each may
        // only edit the state it is given.
        void (*change)(LineDeviceState&);
        LineRoute route;
    };
    // Rows that differ in one flag show which flag decides. Losing plainPenColour alone gives
    // batched, but losing onePixelSolidPen as well gives direct. Losing copyPen alone gives
    // batched, but losing paintsIdempotently too gives direct, since an inverting operation that
    // touches a pixel twice undoes itself.
    const Case cases[] = {
        {"screen bitmap, default pen", ScreenBitmap, [](LineDeviceState&) {}, LineRoute::walked},
        {"origin moved", ScreenBitmap, [](LineDeviceState& s) { s.originsAgree = false; },
         LineRoute::walked},
        {"no bitmap", ScreenBitmap, [](LineDeviceState& s) { s.hasWalkerTarget = false; },
         LineRoute::batched},
        {"wide pen", ScreenBitmap,
         [](LineDeviceState& s) { s.onePixelSolidPen = s.plainPenColour = false; },
         LineRoute::direct},
        {"dotted pen", ScreenBitmap,
         [](LineDeviceState& s) { s.onePixelSolidPen = s.plainPenColour = false; },
         LineRoute::direct},
        {"extended cosmetic pen", ScreenBitmap, [](LineDeviceState& s) { s.plainPenColour = false; },
         LineRoute::batched},
        {"inverting raster operation", ScreenBitmap,
         [](LineDeviceState& s) { s.paintsIdempotently = s.copyPen = false; }, LineRoute::direct},
        {"merging raster operation", ScreenBitmap, [](LineDeviceState& s) { s.copyPen = false; },
         LineRoute::batched},
        {"scaled mapping", ScreenBitmap, [](LineDeviceState& s) { s.pixelUnits = false; },
         LineRoute::batched},
        {"clip of two rectangles", ScreenBitmap, [](LineDeviceState& s) { s.clip = ClipShape::region; },
         LineRoute::batched},
        {"empty clip", ScreenBitmap, [](LineDeviceState& s) { s.clip = ClipShape::empty; },
         LineRoute::batched},
        {"walker refused by its calibration", ScreenBitmap,
         [](LineDeviceState& s) { s.walkerTrusted = Refused; }, LineRoute::batched},
        {"metafile", ScreenBitmap, [](LineDeviceState& s) { s.recordsEverything = true; },
         LineRoute::direct},
        {"printer page", PrinterPage, [](LineDeviceState&) {}, LineRoute::batched},
    };
    for (const Case& c : cases) {
        LineDeviceState s = c.base();
        c.change(s);
        EXPECT_STREQ(Name(ChooseLineRoute(s, nullptr).route), Name(c.route)) << c.name;
    }
}

TEST(LineRoute, PrinterPageLinesGoToTheInkWhereItsDotsAreTheSystems) {
    struct Case {
        const char* name;
        void (*change)(LineDeviceState&);
        bool segments;
        LineRoute route;
    };
    // These rows have an ink to draw with, yet most still end in batched: the ink is stricter than
    // the bitmap. A moved origin, for example, leaves the bitmap route walked but takes the page
    // away from the ink.
    const Case cases[] = {
        {"segments", [](LineDeviceState&) {}, true, LineRoute::inked},
        {"runs", [](LineDeviceState&) {}, false, LineRoute::inkBatched},
        {"origin moved", [](LineDeviceState& s) { s.originsAgree = false; }, true,
         LineRoute::batched},
        {"walker refused", [](LineDeviceState& s) { s.walkerTrusted = Refused; }, true,
         LineRoute::batched},
        {"clip of two rectangles", [](LineDeviceState& s) { s.clip = ClipShape::region; }, true,
         LineRoute::batched},
        {"merging raster operation", [](LineDeviceState& s) { s.copyPen = false; }, true,
         LineRoute::batched},
        {"scaled mapping", [](LineDeviceState& s) { s.pixelUnits = false; }, true,
         LineRoute::batched},
        {"wide pen", [](LineDeviceState& s) { s.onePixelSolidPen = s.plainPenColour = false; },
         true, LineRoute::direct},
    };
    for (const Case& c : cases) {
        LineDeviceState s = PrinterPage();
        c.change(s);
        // A fresh sink for each row, so that no ink colour taken in one row can influence the
        // next.
        TestInk ink(c.segments);
        EXPECT_STREQ(Name(ChooseLineRoute(s, &ink).route), Name(c.route)) << c.name;
    }
}

// The page has one ink, the first one asked for; a line of another colour
// goes to the system.
TEST(LineRoute, SecondInkGoesToTheSystem) {
    // The three choices must share this sink and keep their order, because the first one settles
    // the page's colour. The last call, black again, shows that the refused second colour didn't
    // replace it.
    TestInk ink(true);
    LineDeviceState s = PrinterPage();
    s.penRgb = 0x000000;
    EXPECT_STREQ(Name(ChooseLineRoute(s, &ink).route), "inked");
    s.penRgb = 0xFF0000;
    EXPECT_STREQ(Name(ChooseLineRoute(s, &ink).route), "batched");
    s.penRgb = 0x000000;
    EXPECT_STREQ(Name(ChooseLineRoute(s, &ink).route), "inked");
}

// The batched routes cull to the clip box where units are pixels and join
// steps on in the same direction; elsewhere neither.
TEST(LineRoute, BatchedRoutesCullToTheClipOnlyInPixelUnits) {
    LineDeviceState s = PrinterPage();
    // No ink is passed, so the choice is a batched route, the kind that uses cull and joinRuns.
    LineRouteChoice pixels = ChooseLineRoute(s, nullptr);
    EXPECT_TRUE(pixels.joinRuns);
    EXPECT_EQ(pixels.cull.right, 640);
    s.clip = ClipShape::empty;
    // The clip box is still 640 wide here; the empty shape alone must bring the cull box down to
    // nothing.
    EXPECT_EQ(ChooseLineRoute(s, nullptr).cull.right, 0);
    // The clip stays empty from the step above, so this also shows that scaled units win over it.
    // A clip box in pixels can't be compared with points in other units, so nothing may be culled.
    s.pixelUnits = false;
    LineRouteChoice scaled = ChooseLineRoute(s, nullptr);
    // Steps that line up in scaled units can round to pixels that don't, so joining them could
    // change the drawing.
    EXPECT_FALSE(scaled.joinRuns);
    EXPECT_EQ(scaled.cull.right, LineBatcher::kNoCull.right);
}
