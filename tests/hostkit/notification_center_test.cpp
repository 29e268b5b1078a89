// The default notification center: which observers a post reaches by name and
// sender, at once and in the order they were added; an observer removed, or
// no longer alive, hears nothing more.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hostkit/hostkit.h"
#include "watched.h"

namespace {

struct Heard {
    id observer;
    std::string name;
    id object;
};

std::vector<Heard>& heard() {
    static std::vector<Heard> all;
    return all;
}

// What an observer does as it hears, before it notes it (none: nothing).
std::function<void(id self)>& onHearing() {
    static std::function<void(id)> action;
    return action;
}

void hear(id self, SEL, id notification) {
    if (onHearing()) onHearing()(self);
    heard().push_back({self, hk::utf8(hk::send<id>(notification, "name")),
                       hk::send<id>(notification, "object")});
}

Class listenerClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(watched::watchedClass(), "Listener", 0);
        class_addMethod(c, sel_registerName("heard:"), reinterpret_cast<IMP>(hear), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

id center() { return hk::send<id>(reinterpret_cast<id>(objc_getClass("NSNotificationCenter")), "defaultCenter"); }

void observe(id observer, const char* name, id object) {
    hk::send<void>(center(), "addObserver:selector:name:object:", observer, sel_registerName("heard:"),
                   name ? hk::string(name) : id{nullptr}, object);
}

void post(const char* name, id object) {
    hk::send<void>(center(), "postNotificationName:object:", hk::string(name), object);
}

std::vector<id> observersHeard() {
    std::vector<id> out;
    for (const Heard& h : heard()) out.push_back(h.observer);
    return out;
}

enum class Sender { any, first, second };

struct MatchCase {
    const char* name;
    const char* observedName;  // none: any
    Sender observedSender;
    const char* postedName;
    Sender postedSender;
    bool delivered;
};

class Matching : public testing::TestWithParam<MatchCase> {};

TEST_P(Matching, ByNameAndBySenderWhereTheObserverNamesThem) {
    const MatchCase& c = GetParam();
    hk::Ref first(watched::newObject()), second(watched::newObject());
    auto senderOf = [&](Sender s) { return s == Sender::first ? first.get() : s == Sender::second ? second.get() : nullptr; };
    hk::Ref listener(watched::newObject(listenerClass()));
    observe(listener, c.observedName, senderOf(c.observedSender));
    heard().clear();
    post(c.postedName, senderOf(c.postedSender));
    ASSERT_EQ(heard().size(), c.delivered ? 1u : 0u) << "delivered before the post returns, or not at all";
    if (c.delivered) {
        EXPECT_EQ(heard()[0].name, c.postedName);
        EXPECT_EQ(heard()[0].object, senderOf(c.postedSender));
    }
    hk::send<void>(center(), "removeObserver:", listener.get());
}

INSTANTIATE_TEST_SUITE_P(
    Posts, Matching,
    testing::Values(MatchCase{"TheNameItObserves", "Ready", Sender::any, "Ready", Sender::first, true},
                    MatchCase{"AnotherName", "Ready", Sender::any, "Gone", Sender::first, false},
                    MatchCase{"AnyNameFromItsSender", nullptr, Sender::first, "Gone", Sender::first, true},
                    MatchCase{"AnotherSender", "Ready", Sender::first, "Ready", Sender::second, false},
                    MatchCase{"NoSenderPosted", "Ready", Sender::first, "Ready", Sender::any, false},
                    MatchCase{"EverythingObserved", nullptr, Sender::any, "Gone", Sender::second, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NotificationCenter, ObserversHearInTheOrderAddedUntilRemoved) {
    hk::Ref a(watched::newObject(listenerClass())), b(watched::newObject(listenerClass()));
    observe(a, "Ready", nullptr);
    observe(b, "Ready", nullptr);
    observe(a, nullptr, nullptr);
    heard().clear();
    post("Ready", nullptr);
    EXPECT_EQ(observersHeard(), (std::vector<id>{a, b, a})) << "each entry, in order";

    hk::send<void>(center(), "removeObserver:", a.get());
    heard().clear();
    post("Ready", nullptr);
    EXPECT_EQ(observersHeard(), (std::vector<id>{b})) << "every entry of the one removed";
    hk::send<void>(center(), "removeObserver:", b.get());
}

// An observer that is gone is never sent the post (it would crash), even once
// something new lives where it was, and the others still hear it.
TEST(NotificationCenter, AnObserverNoLongerAliveIsPassedOver) {
    id gone = watched::newObject(listenerClass());
    hk::Ref staying(watched::newObject(listenerClass()));
    observe(gone, "Ready", nullptr);
    observe(staying, "Ready", nullptr);
    hk::release(gone);
    ASSERT_TRUE(watched::isDead(gone));
    std::vector<hk::Ref> newcomers;  // one of them may take its place
    for (int i = 0; i < 8; ++i) newcomers.emplace_back(watched::newObject());
    heard().clear();
    post("Ready", nullptr);
    EXPECT_EQ(observersHeard(), (std::vector<id>{staying.get()}));
    hk::send<void>(center(), "removeObserver:", staying.get());
}

// One removed by an observer that hears first is not sent that post; one
// added meanwhile hears the next.
TEST(NotificationCenter, ChangesMadeWhilePostingCountFromThen) {
    hk::Ref first(watched::newObject(listenerClass())), second(watched::newObject(listenerClass()));
    hk::Ref late(watched::newObject(listenerClass()));
    observe(first, "Ready", nullptr);
    observe(second, "Ready", nullptr);
    onHearing() = [&](id self) {
        if (self != first.get()) return;
        hk::send<void>(center(), "removeObserver:", second.get());
        observe(late, "Ready", nullptr);
    };
    heard().clear();
    post("Ready", nullptr);
    onHearing() = nullptr;
    EXPECT_EQ(observersHeard(), (std::vector<id>{first.get()}));
    heard().clear();
    post("Ready", nullptr);
    EXPECT_EQ(observersHeard(), (std::vector<id>{first.get(), late.get()}));
    hk::send<void>(center(), "removeObserver:", first.get());
    hk::send<void>(center(), "removeObserver:", late.get());
}

}  // namespace
