#include "framework/win/CPageImageChoice.h"

#include "framework/logic/InkSink.h"
#include "framework/win/CDC.h"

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
        } catch (InkCount::TooMany&) {
        } catch (CDC::WouldDraw&) {
            lines = false;
        }
        probe.SetProbing(false);
        probe.SetInkSink(nullptr);
        probe.Detach();
    }
    ::RestoreDC(hDC, saved);
    return lines && count.Reached();
}
