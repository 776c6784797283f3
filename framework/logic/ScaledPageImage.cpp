#include "framework/logic/ScaledPageImage.h"

#include <algorithm>
#include <cstring>

#include "framework/logic/PageImage.h"

namespace {

// round(value * scale / unit), halves up, for non-negative values.
int ScaleRounded(int64_t value, int64_t scale, int64_t unit) {
    return int((2 * value * scale + unit) / (2 * unit));
}

bool BitAt(const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// Whether any bit of [from, to) is set.
bool AnyBit(const uint8_t* row, int from, int to) {
    for (int x = from; x < to; ++x)
        if (BitAt(row, x)) return true;
    return false;
}

}  // namespace

ScaledPageImage::ScaledPageImage(const PageImage& page, const Geometry& g) : m_ink(page.Ink()) {
    if (g.paperWidth <= 0 || g.paperHeight <= 0 || g.sheetWidth <= 0 || g.sheetHeight <= 0) return;
    m_left = ScaleRounded(g.offsetX, g.sheetWidth, g.paperWidth);
    m_top = ScaleRounded(g.offsetY, g.sheetHeight, g.paperHeight);
    m_width = ScaleRounded(g.offsetX + page.Width(), g.sheetWidth, g.paperWidth) - m_left;
    m_height = ScaleRounded(g.offsetY + page.Height(), g.sheetHeight, g.paperHeight) - m_top;
    if (m_width <= 0 || m_height <= 0) {
        m_width = m_height = 0;
        return;
    }
    m_stride = ((m_width + 31) / 32) * 4;
    m_bits.assign(size_t(m_stride) * size_t(m_height), 0);
    const std::vector<int> columns =
        FirstDots(page.Width(), g.offsetX, g.sheetWidth, g.paperWidth, m_left, m_width);
    const std::vector<int> rows =
        FirstDots(page.Height(), g.offsetY, g.sheetHeight, g.paperHeight, m_top, m_height);
    // The rows of dots that land on one row of pixels, ORed together.
    std::vector<uint8_t> merged(size_t(page.StrideBytes()));
    for (int y = 0; y < m_height; ++y) {
        std::fill(merged.begin(), merged.end(), uint8_t(0));
        bool ink = false;
        int fromRow, toRow;
        DotsOf(rows, y, &fromRow, &toRow);
        for (int dotRow = fromRow; dotRow < toRow; ++dotRow) {
            const int band = dotRow / PageImage::kBandRows;
            const uint8_t* bits = page.BandBits(band);
            if (!bits) continue;
            const uint8_t* from = bits + size_t(dotRow - page.BandTop(band)) * page.StrideBytes();
            for (size_t i = 0; i < merged.size(); ++i) merged[i] |= from[i];
            ink = true;
        }
        if (ink) ScaleRow(merged, columns, y);
    }
}

std::vector<int> ScaledPageImage::FirstDots(int dots, int offset, int sheet, int paper, int start,
                                            int pixels) {
    std::vector<int> first(size_t(pixels) + 1);
    int dot = 0;
    for (int pixel = 0; pixel <= pixels; ++pixel) {
        while (dot < dots && ScaleRounded(int64_t(dot) + offset, sheet, paper) - start < pixel) ++dot;
        first[size_t(pixel)] = dot;
    }
    return first;
}

void ScaledPageImage::DotsOf(const std::vector<int>& first, int pixel, int* from, int* to) {
    *from = first[size_t(pixel)];
    *to = first[size_t(pixel) + 1];
    // No dot lands on the pixel (a sheet larger than the paper): it shows
    // the dot that landed before it.
    if (*from == *to && *from > 0) --*from;
}

void ScaledPageImage::ScaleRow(const std::vector<uint8_t>& row, const std::vector<int>& columns,
                               int y) {
    // Only the pixels between the row's first and last byte of ink.
    size_t firstByte = 0, endByte = row.size();
    while (firstByte < endByte && !row[firstByte]) ++firstByte;
    while (endByte > firstByte && !row[endByte - 1]) --endByte;
    if (firstByte == endByte) return;
    const int firstDot = int(firstByte * 8), endDot = int(endByte * 8);
    uint8_t* out = &m_bits[size_t(y) * size_t(m_stride)];
    int x = int(std::upper_bound(columns.begin(), columns.end(), firstDot) - columns.begin()) - 1;
    for (x = std::max(x, 0); x < m_width && columns[size_t(x)] <= endDot; ++x) {
        int from, to;
        DotsOf(columns, x, &from, &to);
        if (AnyBit(row.data(), std::max(from, firstDot), std::min(to, endDot)))
            out[x >> 3] |= uint8_t(0x80u >> (x & 7));
    }
}

bool ScaledPageImage::IsInk(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
    return BitAt(&m_bits[size_t(y) * size_t(m_stride)], x);
}
