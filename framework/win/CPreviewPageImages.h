// What a print preview keeps of the pages it shows that print from a page
// image (CPageImageChoice): each page's image, made once for the document
// as it is, and its picture scaled to the sheet on the screen, made once
// for the sheet's size. A page change back or a zoom step then costs a
// scaling or nothing, not the drawing again. A page drawn as vectors is
// remembered as such. A change of the document (the view's update count)
// forgets everything.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "framework/logic/PageImage.h"
#include "framework/logic/ScaledPageImage.h"

class CPreviewPageImages {
public:
    // Makes a page's image, or gives nullptr when the page is vectors.
    using MakeImage = std::function<std::unique_ptr<PageImage>(UINT nPage)>;

    // The page's picture for the geometry, or nullptr when the page is
    // drawn as vectors. make runs when the page is not known for the
    // document at update count nUpdate.
    const ScaledPageImage* Picture(UINT nPage, UINT nUpdate, const ScaledPageImage::Geometry& geometry,
                                   const MakeImage& make);

    // How many pages are kept at most: a preview shows one or two.
    static constexpr size_t kPagesKept = 4;

private:
    struct Page {
        UINT number;
        std::unique_ptr<PageImage> image;  // nullptr: vectors
        ScaledPageImage::Geometry geometry;
        std::unique_ptr<ScaledPageImage> picture;
    };
    Page& Find(UINT nPage, const MakeImage& make);

    UINT m_nUpdate = 0;
    std::vector<Page> m_pages;  // the most recently used last
};
