/*
 * Runs a drawing on a DC that records its lines into a sink, then asks the DC whether anything
 * else was drawn. MakeImage takes the cheap step first: WantsImage only counts points, and the
 * image is allocated and drawn only if that says yes. A no from either step gives nullptr.
 */
#include "framework/win/CPageImageChoice.h"

#include "framework/logic/InkSink.h"
#include "framework/logic/PageImage.h"
#include "framework/win/CDC.h"
#include "framework/win/SavedDCState.h"

namespace {

// pDC records into sink for the life of a scope.
class RecordingScope {
public:
    RecordingScope(CDC* pDC, InkSink* sink) : m_pDC(pDC) {
        pDC->SetInkSink(sink);
        pDC->SetRecording(true);
    }
    ~RecordingScope() {
        m_pDC->SetRecording(false);
        m_pDC->SetInkSink(nullptr);
    }
    RecordingScope(const RecordingScope&) = delete;
    RecordingScope& operator=(const RecordingScope&) = delete;

private:
    CDC* m_pDC;
};

}  // namespace

bool CPageImageChoice::WantsImage(HDC hDC, const Draw& draw, int64_t fromPoints) {
    InkCount count(fromPoints);
    CDC probe;
    probe.Attach(hDC);
    bool lines = false;
    {
        // Destructors run in reverse, so the recording stops before the state is put back, and
        // both happen while the probe still holds hDC.
        SavedDCState saved(&probe);
        probe.m_bPrinting = TRUE;
        if (!saved) return false;
        RecordingScope recording(&probe, &count);
        draw(probe);
        probe.Flush();  // the lines the DC still holds count too
        lines = !probe.RecordedOtherDrawing();
    }
    probe.Detach();
    return lines && count.Reached();
}

bool CPageImageChoice::DrawInto(CDC* pDC, PageImage* page, const Draw& draw) {
    // Lines held from earlier drawing must go out before the recording starts, or they would land
    // in page.
    pDC->Flush();
    SavedDCState saved(pDC);
    RecordingScope recording(pDC, page);
    draw(*pDC);
    // Brings the last held lines into page while the sink is still set.
    pDC->Flush();
    return !pDC->RecordedOtherDrawing();
}

std::unique_ptr<PageImage> CPageImageChoice::MakeImage(CDC* pDC, const Draw& look,
                                                       const Draw& page, int64_t fromPoints) {
    if (!WantsImage(pDC->GetSafeHdc(), look, fromPoints)) return nullptr;
    auto image = std::make_unique<PageImage>(pDC->GetDeviceCaps(HORZRES),
                                             pDC->GetDeviceCaps(VERTRES));
    if (!DrawInto(pDC, image.get(), page)) return nullptr;
    return image;
}
