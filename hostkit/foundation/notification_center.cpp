// NSNotificationCenter's default center and the NSNotification it posts.
//
// Apple's addObserver(_:selector:name:object:) documentation: the selector's
// method "must have one and only one argument (an instance of
// NSNotification)"; a name of nil means "the sender doesn't use notification
// names as criteria for the delivery", an object of nil the same for the
// sender. Apple's NotificationCenter documentation: a center "delivers
// notifications to observers synchronously": the post returns once every
// observer has had it. removeObserver: "removes all entries specifying an
// observer". The center does not keep its observers alive, and since iOS 9
// "will no longer send notifications to registered observers that may be
// deallocated" (Apple's Foundation release notes for OS X 10.11 and iOS 9, as
// kukushi/NotificationHandler quotes them), holding them as zeroing weak
// references: an observer's entries go as it is deallocated. Entries are tried in the order they
// were added (Apple gives no order); one removed while a post is under way is
// not sent that post, one added meanwhile waits for the next.
#include "foundation/notification_center.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "hostkit/hostkit.h"
#include "method_types.h"
#include "object_model.h"
#include "foundation/values.h"

namespace hk::detail {
namespace {

struct NotificationState : State {
    id name = nullptr;
    id object = nullptr;
    ~NotificationState() override {
        releaseObject(name);
        releaseObject(object);
    }
};

struct Entry {
    std::uint64_t number;
    id observer;  // not retained
    SEL selector;
    id name;      // retained; none: every name
    id object;    // not retained, compared by identity; none: every sender
};

id center = nullptr;  // the default center, never freed
std::vector<Entry> entries;
std::uint64_t entriesAdded = 0;

bool sameName(id a, id b) { return a == b || (a && b && textOf(a) == textOf(b)); }

id defaultCenter(id, SEL) { return center; }

void addObserver(id, SEL, id observer, SEL selector, id name, id object) {
    if (!observer || !selector) return;
    entries.push_back(Entry{++entriesAdded, observer, selector, retainObject(name), object});
}

void removeEntriesOf(id observer) {
    for (auto at = entries.begin(); at != entries.end();) {
        if (at->observer == observer) {
            id name = at->name;
            at = entries.erase(at);
            releaseObject(name);
        } else {
            ++at;
        }
    }
}

void removeObserver(id, SEL, id observer) { removeEntriesOf(observer); }

id notificationName(id self, SEL) { return stateOf<NotificationState>(self).name; }
id notificationObject(id self, SEL) { return stateOf<NotificationState>(self).object; }

void post(id, SEL, id name, id object) { postNotification(name, object); }

}  // namespace

void postNotification(id name, id object) {
    id notification = newInstance("NSNotification");
    NotificationState& n = stateOf<NotificationState>(notification);
    n.name = retainObject(name);
    n.object = retainObject(object);
    Ref posted(notification);
    const std::uint64_t last = entriesAdded;
    for (std::uint64_t done = 0;;) {
        auto next = std::find_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) { return e.number > done && e.number <= last; });
        if (next == entries.end()) return;
        done = next->number;
        if (next->name && !sameName(next->name, name)) continue;
        if (next->object && next->object != object) continue;
        const Entry entry = *next;
        const IMP action = checkTargetAction(entry.observer, entry.selector, "NSNotificationCenter");
        messageThrough<void>(action, entry.observer, entry.selector, notification);
    }
}

void observerDies(id object) {
    if (!entries.empty()) removeEntriesOf(object);
}

void registerNotificationCenter() {
    defineClass("NSNotification", "NSObject", makeState<NotificationState>,
                {{"name", method<notificationName>(), "@@:"},
                 {"object", method<notificationObject>(), "@@:"}});
    Class cls = defineClass("NSNotificationCenter", "NSObject", nullptr,
                            {{"addObserver:selector:name:object:", method<addObserver>(), "v@:@:@@"},
                             {"removeObserver:", method<removeObserver>(), "v@:@"},
                             {"postNotificationName:object:", method<post>(), "v@:@@"}},
                            {{"defaultCenter", method<defaultCenter>(), "@@:"}});
    center = newInstance(cls);
}

}  // namespace hk::detail
