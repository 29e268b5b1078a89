#include "probe/stop_taps.h"

#include "platform/send.h"
#include "probe/line.h"
#include "probe/observer.h"
#include "probe/reads.h"
#include "probe/record.h"
#include "probe/system.h"
#include "probe/views.h"

namespace probe {
namespace {

using tv::classNamed;
using tv::selector;
using tv::send;

constexpr double aMoment = 0.1;

struct Tap {
    bool waiting = false;
    id view = nullptr;  // not retained; none once gone
    int64_t number = 0;
    const char* className = nullptr;
    const char* kind = nullptr;
    bool sameView = false;
    bool selectedAtTap = false;
    double time = 0;
};

Tap tap;

bool isTable(id view) { return tv::isKindOf(view, classNamed<"UITableView">()); }

// `time`: now, on the clock of the tap's.
void writeTap(bool viewThere, double time) {
    Line line("stopTap", tap.time);
    line.integer("view", tap.number);
    line.text("class", tap.className);
    line.text("kind", tap.kind);
    line.boolean("sameView", tap.sameView);
    const bool table = same(tap.kind, "UITableView");
    if (table) {
        line.boolean("selectedAtTap", tap.selectedAtTap);
    } else {
        line.null("selectedAtTap");
    }
    if (table && viewThere) {
        line.boolean("selected", rowSelected(tap.view));
    } else {
        line.null("selected");
    }
    line.number("after", time - tap.time);
    append(line);
}

}  // namespace

bool rowSelected(id view) {
    return isTable(view) && send<id>(view, selector<"indexPathForSelectedRow">()) != nullptr;
}

void stopTapped(id view, bool sameView, bool selectedAtTap, double time) {
    if (tap.waiting) {
        tap.waiting = false;
        writeTap(tap.view != nullptr, time);
    }
    tap = Tap{true, view, numberOf(view), object_getClassName(view), kindOf(view), sameView, selectedAtTap, time};
    frameWantsChanged();
}

void readSelectionsDue(double timestamp) {
    if (!tap.waiting || timestamp < tap.time + aMoment) return;
    tap.waiting = false;
    writeTap(tap.view != nullptr, timestamp);
}

void tappedViewGone(id view) {
    if (tap.waiting && tap.view == view) tap.view = nullptr;
}

bool selectionsWaiting() { return tap.waiting; }

}  // namespace probe
