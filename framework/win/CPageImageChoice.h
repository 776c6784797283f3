// Whether a page is printed (or previewed) from a page image rather than as
// vectors: when its drawing is lines only, of one ink, that the walker can
// draw with the printer's dots (CDC::SetInkSink), and there are enough of
// them. Under Wine each point of a vector line costs the system's transform
// and a line of PostScript (about 1.3 us and 14 bytes); a page image costs
// a fixed price for its bands, whatever the points. Small drawings stay
// vectors, so that a PDF of a few lines keeps lines.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

class CDC;
class PageImage;

class CPageImageChoice {
public:
    // Points of the runs (after the joining of segments and the cull to the
    // page) from which a page image is faster: bench/print measures both.
    static constexpr int64_t kImageFromPoints = 20000;
    // The same for a preview's sheet, where a vector line costs the
    // system's scaling on the screen instead. Measured under Wine (the
    // preview until drawn, random walks): both ways alike up to 2,000
    // points, the image about 1 ms sooner at 5,000, 3 at 10,000, 7 at 20,000.
    static constexpr int64_t kPreviewImageFromPoints = 5000;
    // The preview's threshold in use: kPreviewImageFromPoints unless a
    // benchmark that draws both ways has set another.
    static int64_t PreviewImageFromPoints();
    static void SetPreviewImageFromPoints(int64_t points);

    // Runs draw (OnPrepareDC and OnDraw) on a probing DC over hDC, whose
    // state is put back: true when the drawing is a page image's. Costs at
    // most kImageFromPoints lines.
    static bool WantsImage(HDC hDC, const std::function<void(CDC&)>& draw,
                           int64_t fromPoints = kImageFromPoints);

    // Runs draw on pDC with its lines walked into page, and with anything
    // else that would put dots on the device stopped before it does: false
    // then, and the page is to be drawn as vectors. The choice looks at the
    // first points only, and the image is sent after the whole drawing, so
    // a drawing of more than lines must never reach the device beside the
    // image (its white would cover it). The DC's state is put back.
    static bool DrawInto(CDC* pDC, PageImage* page, const std::function<void(CDC&)>& draw);
};
