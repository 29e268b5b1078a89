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

// The y the previous tick of the running auto-scroll wrote, and to which
// view; none after a start, a stop and a tick that stopped. The start clears
// it itself: a scroll-view class may answer stopTovalin with a method of its
// own.
struct Written {
    id view;
    double y;
};
Written written = {nullptr, 0};

// The screen keeps an offset on its pixel grid, so the y read back can lie up
// to half a pixel from the y written. Read back, a step would gain or lose
// that much at every tick; carried on from what was written, every tick moves
// one whole step. A NaN on either side is never within half a point. Laid
// out for the usual case, a tick that follows one of the same run.
double continuedY(id view, double readY) {
    if (__builtin_expect(view == written.view && __builtin_fabs(readY - written.y) <= 0.5, 1)) {
        return written.y;
    }
    return readY;
}

}  // namespace

void startTovalin(id self, SEL) {
    receiverIsPresent(self);
    send<void>(self, selector<"stopTovalin">());
    written.view = nullptr;
    assignStrong(timer, scheduledTimer(tickSeconds, self, selector<"autoScroll">(), true));
    if (autoDisableMinutes < 1) return;
    clearTimer(autoDisableTimer);
    assignStrong(autoDisableTimer, scheduledTimer(countdownSeconds(autoDisableMinutes), self,
                                                  selector<"autoDisableScrolling">(), false));
}

void stopTovalin(id, SEL) {
    written.view = nullptr;
    clearTimer(timer);
}

void autoScroll(id self, SEL) {
    receiverIsPresent(self);
    Point offset = contentOffset(self);
    double step = speedFor(scrollSpeedType).step;
    if (!verticalDown) step = -step;
    double newY = continuedY(self, offset.y) + step;
    double height = frame(self).size.height;
    bool ends = reachedAnEnd(self, newY, height, contentOffset(self).y);
    if (ends) send<void>(self, selector<"stopTovalin">());
    setContentOffset(self, {offset.x, newY});
    written = {ends ? nullptr : self, newY};
}

void autoDisableScrolling(id self, SEL) {
    receiverIsPresent(self);
    send<void>(self, selector<"stopTovalin">());
    clearTimer(autoDisableTimer);
    presentNotice(string("Tovalin"), string("自动滚动已自动禁用"));
}

}  // namespace tv
