// A printer's page as one bit a dot (set: ink), exact to the printer's
// dots: lines are walked into it with the rules of the system's own line
// drawing (BitLineWalker), device dot (x, y) being the page's dot (x, y).
// The page is held in bands of kBandRows rows, each its own allocation,
// made when the first line reaches it: a blank band costs nothing, and a
// 1200-dpi page needs no single block of its whole size. The box of each
// band's ink is found when asked for, so that only that box is sent to the
// printer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/logic/InkSink.h"
#include "framework/logic/LineWalker.h"

class PageImage : public InkSink {
public:
    static constexpr int kBandRows = 256;

    // A page of width x height dots (both at least 1).
    PageImage(int width, int height);
    ~PageImage();
    PageImage(const PageImage&) = delete;
    PageImage& operator=(const PageImage&) = delete;

    // The runs of a LineBatcher (LineSink).
    void MoveTo(Point to) override { m_pos = to; }
    void PolylineTo(const Point* points, int count) override;
    // Segments (InkSink::Segment) are taken where no clip would leave out
    // a dot of the page. Their coordinates may be of any size: beyond the
    // walker's range a line is first cut to the page's neighbourhood, which
    // moves it by less than a dot.
    bool TakesSegments(const Rect& clip) const override;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Bytes a row, a multiple of 4 (a device-independent bitmap's rows).
    int StrideBytes() const { return m_stride; }
    int BandCount() const { return int(m_bands.size()); }
    int BandTop(int band) const { return band * kBandRows; }
    int BandRows(int band) const;
    // The band's rows, or nullptr while nothing is drawn in it.
    const uint8_t* BandBits(int band) const;
    // Whether the dot (x, y) is ink.
    bool IsInk(int x, int y) const;

    // The ink of a band: rows [top, bottom) of the page and bytes
    // [firstByte, endByte) of a row. False when the band is blank.
    struct InkBox {
        int top, bottom, firstByte, endByte;
    };
    bool BandInk(int band, InkBox* box) const;

private:
    struct Band;
    Band& BandAt(int band);
    void SegmentElsewhere(Point a, Point b) override;
    void SegmentInRange(Point a, Point b);
    bool CutToPage(Point* a, Point* b) const;

    int m_width;
    int m_height;
    int m_stride;
    Point m_pos = {0, 0};
    std::vector<std::unique_ptr<Band>> m_bands;
};
