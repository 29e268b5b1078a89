#include "scroller/engine.h"

#include "platform/owned.h"
#include "platform/strings.h"
#include "platform/toolkit.h"
#include "scroller/notice.h"
#include "scroller/speeds.h"
#include "scroller/state.h"

namespace tv {
namespace {

constexpr double tickSeconds = 0.01;

// minutes × 60 as 32-bit two's complement: the minutes are exported, so any
// value may arrive, and a wrapped product is still a defined number.
double countdownSeconds(int32_t minutes) {
    return static_cast<int32_t>(static_cast<uint32_t>(minutes) * 60u);
}

// Rounds to the nearest single-precision value, ties to even. Defined for
// every double: float's range runs to the infinities, so a value beyond the
// largest float lies between it and infinity (past the midpoint it becomes
// infinity), and both compilers round such a conversion to nearest.
double roundToSingle(double value) { return static_cast<float>(value); }

bool reachedAnEnd(id view, double newY, double height, double currentY) {
    if (currentY < 0) return true;
    // A NaN on either side compares false and never stops.
    return contentSize(view).height <= roundToSingle(newY + height);
}

}  // namespace

void startTovalin(id self, SEL) {
    receiverIsPresent(self);
    send<void>(self, selector<"stopTovalin">());
    assignStrong(timer, scheduledTimer(tickSeconds, self, selector<"autoScroll">(), true));
    if (autoDisableMinutes < 1) return;
    clearTimer(autoDisableTimer);
    assignStrong(autoDisableTimer, scheduledTimer(countdownSeconds(autoDisableMinutes), self,
                                                  selector<"autoDisableScrolling">(), false));
}

void stopTovalin(id, SEL) { clearTimer(timer); }

void autoScroll(id self, SEL) {
    receiverIsPresent(self);
    Point offset = contentOffset(self);
    double step = speedFor(scrollSpeedType).step;
    if (!verticalDown) step = -step;
    double newY = offset.y + step;
    double height = frame(self).size.height;
    if (reachedAnEnd(self, newY, height, contentOffset(self).y)) {
        send<void>(self, selector<"stopTovalin">());
    }
    setContentOffset(self, {offset.x, newY});
}

void autoDisableScrolling(id self, SEL) {
    receiverIsPresent(self);
    send<void>(self, selector<"stopTovalin">());
    clearTimer(autoDisableTimer);
    presentNotice(string("Tovalin"), string("自动滚动已自动禁用"));
}

}  // namespace tv
