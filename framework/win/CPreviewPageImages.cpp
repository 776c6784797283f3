/*
 * Keeps recently shown pages at two levels: the page's image, and a picture scaled from it for one
 * geometry. A new geometry remakes only the picture, while a new nUpdate drops every page. The
 * cache owns the pictures, so a later call can free one returned before.
 */
#include "framework/win/CPreviewPageImages.h"

#include <algorithm>

namespace {

bool SameGeometry(const ScaledPageImage::Geometry& a, const ScaledPageImage::Geometry& b) {
    return a.paperWidth == b.paperWidth && a.paperHeight == b.paperHeight &&
           a.offsetX == b.offsetX && a.offsetY == b.offsetY && a.sheetWidth == b.sheetWidth &&
           a.sheetHeight == b.sheetHeight;
}

}  // namespace

const ScaledPageImage* CPreviewPageImages::Picture(UINT nPage, UINT nUpdate,
                                                   const ScaledPageImage::Geometry& geometry,
                                                   const MakeImage& make) {
    if (nUpdate != m_nUpdate) {
        m_pages.clear();
        m_nUpdate = nUpdate;
    }
    Page& page = Find(nPage, make);
    // A page without an image is kept as well, so make isn't run again for it while it stays
    // cached.
    if (!page.image) return nullptr;
    if (!page.picture || !SameGeometry(page.geometry, geometry)) {
        page.picture.reset();  // the old one's memory first
        page.picture = std::make_unique<ScaledPageImage>(*page.image, geometry);
        page.geometry = geometry;
    }
    return page.picture.get();
}

CPreviewPageImages::Page& CPreviewPageImages::Find(UINT nPage, const MakeImage& make) {
    auto known = std::find_if(m_pages.begin(), m_pages.end(),
                              [nPage](const Page& p) { return p.number == nPage; });
    if (known != m_pages.end()) {
        // Moves the page to the back as the latest used: 3, 4, 5 becomes 4, 5, 3 when 3 is asked
        // for.
        std::rotate(known, known + 1, m_pages.end());
        return m_pages.back();
    }
    // The front is the page unused for longest; it goes before make builds the new image.
    if (m_pages.size() >= kPagesKept) m_pages.erase(m_pages.begin());
    Page page = {nPage, make(nPage), {}, nullptr};
    m_pages.push_back(std::move(page));
    return m_pages.back();
}
