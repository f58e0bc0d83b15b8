// The TESSEL_MONITORS reader, which accepts no monitor out of range, and placement on its list.
#include "FuzzTarget.h"

#include "zubase/ZuDesktop.h"

#include <algorithm>
#include <climits>

void fuzz(const QByteArray& inBytes)
{
    setenv("TESSEL_MONITORS", inBytes.constData(), 1); // the value ends at the first NUL
    std::vector<ZuDesktop::DisplayInfo> displays;
    ZuDesktop::getDisplayInfo(displays, nullptr);
    int x = 0, y = 0, w = 0, h = 0;
    ZuDesktop::centerPositionOnSpan(x, y, w, h);
    for (const ZuDesktop::DisplayInfo& d : displays) {
        check(d.w >= 0 && d.h >= 0 && std::max({d.w, d.h, d.x, d.y, -d.x, -d.y}) <= (1 << 24));
        ZuDesktop::getRelCenteredDisplayPos(d.x + 1, d.y + 1, INT_MAX, INT_MAX, x, y);
    }
    ZuDesktop::getRelCenteredDisplayPos(INT_MIN, INT_MIN, INT_MIN, INT_MIN, x, y);
}
