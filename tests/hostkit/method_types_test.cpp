// Target-action messages: the toolkit sends each action with one argument of
// its own choosing (the recognizer, the timer), so the method the target was
// given must be typed to take it, or nothing.
#include <gtest/gtest.h>

#include <string>

#include "hostkit/hostkit.h"

namespace {

int sent = 0;
void action(id, SEL, id) { ++sent; }

// A class of its own for each case, answering "act:" with `types`.
id newTarget(const std::string& name, const char* types) {
    Class cls = objc_allocateClassPair(objc_getClass("NSObject"), ("Target" + name).c_str(), 0);
    class_addMethod(cls, sel_registerName("act:"),
                    reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(action)), types);
    objc_registerClassPair(cls);
    return hk::send<id>(hk::send<id>(reinterpret_cast<id>(cls), "alloc"), "init");
}

void tapOnce(id target) {
    id window = hk::openWindow();
    hk::Ref view = hk::newView({{0, 0}, {390, 844}});
    hk::addSubview(window, view);
    id cls = reinterpret_cast<id>(objc_getClass("UITapGestureRecognizer"));
    hk::Ref recognizer(hk::send<id>(hk::send<id>(cls, "alloc"), "initWithTarget:action:", target,
                                    sel_registerName("act:")));
    hk::send<void>(view, "addGestureRecognizer:", recognizer.get());
    hk::tap(view);
    hk::closeWindow(window);
}

void fireOnce(id target) {
    hk::send<id>(reinterpret_cast<id>(objc_getClass("NSTimer")),
                 "scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:", 0.5, target,
                 sel_registerName("act:"), id{nullptr}, BOOL{0});
    hk::runFor(1);
}

struct TypeCase {
    const char* name;
    const char* types;
    void (*send)(id target);
    bool accepted;
};

class TargetAction : public testing::TestWithParam<TypeCase> {};

TEST_P(TargetAction, TakesNoArgumentOrTheSenderAndReturnsNothing) {
    const TypeCase& c = GetParam();
    hk::Ref target(newTarget(c.name, c.types));
    hk::clearEvents();
    sent = 0;
    c.send(target);
    EXPECT_EQ(sent, 1) << "the action is sent either way, as the platform sends it";
    EXPECT_EQ(hk::count("actionSignatureMismatch", target), c.accepted ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Types, TargetAction,
    testing::Values(TypeCase{"TapWithTheRecognizer", "v@:@", tapOnce, true},
                    TypeCase{"TapWithoutArgument", "v@:", tapOnce, true},
                    TypeCase{"TapWithOffsets", "v24@0:8@16", tapOnce, true},
                    TypeCase{"TapTakingADouble", "v@:d", tapOnce, false},
                    TypeCase{"TapReturningAnObject", "@@:@", tapOnce, false},
                    TypeCase{"TapTakingTwoObjects", "v@:@@", tapOnce, false},
                    TypeCase{"TapMisspelt", "v@;@", tapOnce, false},
                    TypeCase{"TimerWithTheTimer", "v@:@", fireOnce, true},
                    TypeCase{"TimerWithoutArgument", "v@:", fireOnce, true},
                    TypeCase{"TimerTakingAnInteger", "v@:q", fireOnce, false},
                    TypeCase{"TimerReturningARect", "{CGRect={CGPoint=dd}{CGSize=dd}}@:", fireOnce,
                             false}),
    [](const auto& info) { return std::string(info.param.name); });

void actionTakingADouble(id, SEL, double) { ++sent; }

// The check once passed is not passed for good: a subclass that answers the
// action with a method of its own, typed wrongly, is read again at the next
// send.
TEST(TargetAction, ReadsAMethodAddedAfterAnAcceptedSend) {
    Class base = objc_allocateClassPair(objc_getClass("NSObject"), "TargetBase", 0);
    class_addMethod(base, sel_registerName("act:"),
                    reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(action)), "v@:@");
    objc_registerClassPair(base);
    Class derived = objc_allocateClassPair(base, "TargetDerived", 0);
    objc_registerClassPair(derived);
    hk::Ref target(hk::send<id>(hk::send<id>(reinterpret_cast<id>(derived), "alloc"), "init"));
    hk::clearEvents();
    sent = 0;
    tapOnce(target);
    fireOnce(target);
    EXPECT_EQ(hk::count("actionSignatureMismatch", target), 0u);
    class_addMethod(derived, sel_registerName("act:"),
                    reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(actionTakingADouble)),
                    "v@:d");
    tapOnce(target);
    fireOnce(target);
    EXPECT_EQ(sent, 4);
    EXPECT_EQ(hk::count("actionSignatureMismatch", target), 2u);
}

}  // namespace
