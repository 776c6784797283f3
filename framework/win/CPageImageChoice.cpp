#include "framework/win/CPageImageChoice.h"

#include "framework/logic/InkSink.h"
#include "framework/logic/PageImage.h"
#include "framework/win/CDC.h"

namespace {
int64_t g_previewImageFromPoints = CPageImageChoice::kPreviewImageFromPoints;
}  // namespace

int64_t CPageImageChoice::PreviewImageFromPoints() { return g_previewImageFromPoints; }

void CPageImageChoice::SetPreviewImageFromPoints(int64_t points) {
    g_previewImageFromPoints = points;
}

bool CPageImageChoice::WantsImage(HDC hDC, const std::function<void(CDC&)>& draw,
                                  int64_t fromPoints) {
    const int saved = ::SaveDC(hDC);
    if (!saved) return false;
    InkCount count(fromPoints);
    bool lines = true;
    {
        CDC probe;
        probe.Attach(hDC);
        probe.m_bPrinting = TRUE;
        probe.SetInkSink(&count);
        probe.SetProbing(true);
        try {
            draw(probe);
            probe.Flush();  // the lines the DC still holds count too
        } catch (InkCount::TooMany&) {
        } catch (CDC::WouldDraw&) {
            lines = false;
        }
        count.Disarm();  // what the DC still holds goes to the count on the way out
        probe.SetProbing(false);
        probe.SetInkSink(nullptr);
        probe.Detach();
    }
    ::RestoreDC(hDC, saved);
    return lines && count.Reached();
}

namespace {

// Lines to the sink, everything else refused (probing), for a scope; the
// DC's state saved before and put back after.
class ImageOnlyScope {
public:
    ImageOnlyScope(CDC* pDC, InkSink* sink) : m_pDC(pDC), m_saved(::SaveDC(pDC->m_hDC)) {
        pDC->SetInkSink(sink);
        pDC->SetProbing(true);
    }
    ~ImageOnlyScope() {
        m_pDC->SetProbing(false);
        m_pDC->SetInkSink(nullptr);
        if (m_saved) ::RestoreDC(m_pDC->m_hDC, m_saved);
    }
    ImageOnlyScope(const ImageOnlyScope&) = delete;
    ImageOnlyScope& operator=(const ImageOnlyScope&) = delete;

private:
    CDC* m_pDC;
    int m_saved;
};

}  // namespace

bool CPageImageChoice::DrawInto(CDC* pDC, PageImage* page, const std::function<void(CDC&)>& draw) {
    pDC->Flush();
    ImageOnlyScope scope(pDC, page);
    try {
        draw(*pDC);
    } catch (CDC::WouldDraw&) {
        return false;
    }
    return true;
}
