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
#include <memory>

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

    using Draw = std::function<void(CDC&)>;

    // Runs draw (the view's OnDraw) on a recording DC over hDC, whose state
    // is put back: true when the drawing is a page image's. Its lines are
    // counted up to fromPoints, the rest dropped.
    static bool WantsImage(HDC hDC, const Draw& draw, int64_t fromPoints = kImageFromPoints);

    // Runs draw on pDC recording, with its lines walked into page: false
    // when anything else would have put dots on the device, and the page is
    // to be drawn as vectors. The choice looks at the first points only, and
    // the image is sent after the whole drawing, so a drawing of more than
    // lines must never reach the device beside the image (its white would
    // cover it). The DC's state is put back.
    static bool DrawInto(CDC* pDC, PageImage* page, const Draw& draw);

    // The page's image at pDC's dots, or nullptr when the page goes as
    // vectors: look (the view's OnDraw) asked first (WantsImage), then
    // page (OnPrint) drawn into it (DrawInto). pDC is prepared for the page.
    static std::unique_ptr<PageImage> MakeImage(CDC* pDC, const Draw& look, const Draw& page,
                                                int64_t fromPoints);
};
