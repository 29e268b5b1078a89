#include "probe/reads.h"

#include "platform/toolkit.h"
#include "probe/system.h"
#include "probe/views.h"

namespace probe {

using tv::classNamed;
using tv::selector;
using tv::send;

double now() { return send<double>(tv::processInfo(), selector<"systemUptime">()); }

const char* utf8(id string) { return send<const char*>(string, selector<"UTF8String">()); }

bool same(const char* a, const char* b) {
    if (!a || !b) return false;
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

const char* kindOf(id view) {
    if (tv::isKindOf(view, classNamed<"UITableView">())) return "UITableView";
    if (tv::isKindOf(view, classNamed<"UICollectionView">())) return "UICollectionView";
    if (tv::isKindOf(view, classNamed<"UITextView">())) return "UITextView";
    return "UIScrollView";
}

id keyWindow() {
    id list = tv::windows(tv::sharedApplication());
    tv::FastEnumerationState state{};
    id buffer[16];
    for (UInteger count; (count = tv::enumerate(list, &state, buffer, 16)) != 0;) {
        for (UInteger i = 0; i < count; ++i) {
            if (tv::isKeyWindow(state.itemsPtr[i])) return state.itemsPtr[i];
        }
    }
    return nullptr;
}

void describeView(Line& line, id view) {
    line.integer("view", numberOf(view));
    line.text("class", object_getClassName(view));
    line.text("kind", kindOf(view));
}

int64_t microseconds(double seconds) {
    if (!(seconds > -1e9 && seconds < 1e9)) return 0;
    const double us = seconds * 1e6;
    return static_cast<int64_t>(us < 0 ? us - 0.5 : us + 0.5);
}

}  // namespace probe
