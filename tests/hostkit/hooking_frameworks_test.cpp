// MSHookMessageEx in the manner of each hooking framework (substrate/): what
// a hook of a class's own method, of one it inherits and of one it lacks
// leaves in the slot and in the classes, and when the slot is written.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness.h"
#include "hostkit/hostkit.h"
#include "substrate.h"

namespace {

using substrate::Framework;

// More than fits in registers, so returned through memory (x86-64: a hidden
// pointer in the first argument's register; arm64: the address in x8), from
// a method that takes a double and an integer besides: a call through a
// forwarder must reach the implementation with all of them as they were.
struct Measure {
    double scaled;
    double by;  // which implementation answered
    double spare[2];
};
constexpr const char* measureTypes = "{Measure=dddd}@:dq";
using MeasureFunction = Measure (*)(id, SEL, double, long);

Measure baseMeasure(id, SEL, double x, long n) { return {x * n, 1, {}}; }
Measure laterMeasure(id, SEL, double x, long n) { return {x * n, 2, {}}; }
Measure hookMeasure(id, SEL, double x, long n) { return {x * n, 3, {}}; }
long derivedOwn(id, SEL) { return 10; }
long hookOwn(id, SEL) { return 20; }
long hookMissing(id, SEL) { return 30; }
long derivedClassMethod(id, SEL) { return 40; }

template <typename F>
IMP asIMP(F* function) {
    return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(function));
}

SEL measure() { return sel_registerName("measure:times:"); }
SEL own() { return sel_registerName("own"); }

// HookBase has measure:times:; HookDerived inherits it, has `own`, and a
// class method `onlyOnTheClass`.
struct Classes {
    Class base, derived;
};
Classes makeClasses() {
    Class base = objc_allocateClassPair(objc_getClass("NSObject"), "HookBase", 0);
    class_addMethod(base, measure(), asIMP(baseMeasure), measureTypes);
    objc_registerClassPair(base);
    Class derived = objc_allocateClassPair(base, "HookDerived", 0);
    class_addMethod(derived, own(), asIMP(derivedOwn), "q@:");
    class_addMethod(object_getClass(reinterpret_cast<id>(derived)), sel_registerName("onlyOnTheClass"),
                    asIMP(derivedClassMethod), "q@:");
    objc_registerClassPair(derived);
    return {base, derived};
}

hk::Ref newInstance(Class cls) {
    return hk::Ref(hk::send<id>(hk::send<id>(reinterpret_cast<id>(cls), "alloc"), "init"));
}

bool hasOwnMethod(Class cls, SEL selector) {
    unsigned int count = 0;
    Method* methods = class_copyMethodList(cls, &count);
    bool found = false;
    for (unsigned int i = 0; i < count; ++i) found = found || sel_isEqual(method_getName(methods[i]), selector);
    std::free(methods);
    return found;
}

Measure measured(IMP implementation, id receiver) {
    return reinterpret_cast<MeasureFunction>(implementation)(receiver, measure(), 1.5, 4);
}
Measure measured(id receiver) { return hk::send<Measure>(receiver, "measure:times:", 1.5, 4L); }

// When the slot is written, as the watcher finds it once the replacement
// answers messages.
enum class Written {
    after,                // still empty
    before,               // already what it ends up holding
    temporaryFirst,       // something else, replaced before the hook returns
};

struct Manner {
    Framework framework;
    bool seesTheSuperclassLater;  // for an inherited method
    Written written;
    const char* saysWithoutTheMethod;  // on its own line, before the scenario's; "" for nothing
    bool abortsWithoutTheMethod;
    bool takesAClassMethodOfTheName;  // for a method no instance has
};

const Manner manners[] = {
    {Framework::elleKit, false, Written::after,
     "[-] ellekit: bailing out of the message hook, the method cannot be found\n", false, true},
    {Framework::cydiaSubstrate, true, Written::before, "MS:Warning: message not found [HookDerived %s]\n",
     false, false},
    {Framework::libhooker, true, Written::after, "", false, false},
    {Framework::substitute, true, Written::temporaryFirst,
     "SubHookMessageEx: substitute_hook_objc_message returned SUBSTITUTE_ERR_NO_SUCH_SELECTOR "
     "for [HookDerived %s]\n",
     true, false},
};

IMP slot = nullptr;
IMP slotWhenAnswering = nullptr;
void watch(Class, SEL) { slotWhenAnswering = slot; }

class Hook : public testing::TestWithParam<Manner> {
protected:
    void SetUp() override {
        substrate::useFramework(GetParam().framework);
        substrate::watchInstalls(watch);
        classes = makeClasses();
    }
    void TearDown() override { substrate::watchInstalls(nullptr); }

    void expectWrittenInTime() {
        switch (GetParam().written) {
            case Written::after: EXPECT_EQ(slotWhenAnswering, nullptr); break;
            case Written::before: EXPECT_EQ(slotWhenAnswering, slot); break;
            case Written::temporaryFirst:
                EXPECT_NE(slotWhenAnswering, nullptr);
                EXPECT_NE(slotWhenAnswering, slot);
                break;
        }
    }

    Classes classes{};
};

TEST_P(Hook, OfAnOwnMethodHandsBackItsImplementation) {
    hk::Ref derived = newInstance(classes.derived);
    MSHookMessageEx(classes.derived, own(), asIMP(hookOwn), &slot);

    EXPECT_EQ(slot, asIMP(derivedOwn));
    EXPECT_EQ(hk::send<long>(derived, "own"), 20);
    expectWrittenInTime();
}

TEST_P(Hook, OfAnInheritedMethodAddsAnOverrideAndCallsTheSuperclasss) {
    hk::Ref base = newInstance(classes.base), derived = newInstance(classes.derived);
    MSHookMessageEx(classes.derived, measure(), asIMP(hookMeasure), &slot);

    EXPECT_TRUE(hasOwnMethod(classes.derived, measure()));
    EXPECT_EQ(measured(derived).by, 3);
    EXPECT_EQ(measured(base).by, 1);
    ASSERT_NE(slot, nullptr);
    const Measure previous = measured(slot, derived);
    EXPECT_EQ(previous.by, 1);
    EXPECT_EQ(previous.scaled, 6);
    expectWrittenInTime();
}

TEST_P(Hook, OfAnInheritedMethodSeesTheSuperclassReplacedLaterOrNot) {
    hk::Ref derived = newInstance(classes.derived);
    MSHookMessageEx(classes.derived, measure(), asIMP(hookMeasure), &slot);
    method_setImplementation(class_getInstanceMethod(classes.base, measure()), asIMP(laterMeasure));

    ASSERT_NE(slot, nullptr);
    const Measure previous = measured(slot, derived);
    EXPECT_EQ(previous.by, GetParam().seesTheSuperclassLater ? 2 : 1);
    EXPECT_EQ(previous.scaled, 6);
    EXPECT_EQ(measured(derived).by, 3);
}

// Hooks the method HOOKED_METHOD names on HookDerived, the slot holding a
// value of its own, and prints what became of the slot and the class.
HARNESS_SCENARIO(hookWhatTheClassLacks) {
    const Classes classes = makeClasses();
    const SEL selector = sel_registerName(std::getenv("HOOKED_METHOD"));
    IMP kept = asIMP(derivedOwn);
    IMP previous = kept;
    MSHookMessageEx(classes.derived, selector, asIMP(hookMissing), &previous);
    std::printf("slot kept %d, instances answer %d\n", previous == kept,
                class_getInstanceMethod(classes.derived, selector) != nullptr);
    return 0;
}

std::string lineFor(const char* said, const char* method) {
    char line[256];
    std::snprintf(line, sizeof line, said, method);
    return line;
}

TEST_P(Hook, OfAMissingMethodLeavesTheSlotAloneOrAborts) {
    const Manner& manner = GetParam();
    const harness::ChildResult child =
        harness::runChild(harness::appExecutablePath(), "hookWhatTheClassLacks",
                          {{"HOOKING_FRAMEWORK", substrate::nameOf(manner.framework)},
                           {"HOOKED_METHOD", "nowhere"}});
    const std::string said = lineFor(manner.saysWithoutTheMethod, "nowhere");
    if (manner.abortsWithoutTheMethod) {
        EXPECT_EQ(child.status, 128 + SIGABRT) << child.output;
        EXPECT_EQ(child.output.find(said), 0u) << child.output;
    } else {
        EXPECT_EQ(child.status, 0);
        EXPECT_EQ(child.output, said + "slot kept 1, instances answer 0\n");
    }
}

TEST_P(Hook, OfAMethodOnlyTheClassHasTakesItForAnInstanceMethodOrNot) {
    const Manner& manner = GetParam();
    const harness::ChildResult child =
        harness::runChild(harness::appExecutablePath(), "hookWhatTheClassLacks",
                          {{"HOOKING_FRAMEWORK", substrate::nameOf(manner.framework)},
                           {"HOOKED_METHOD", "onlyOnTheClass"}});
    if (manner.takesAClassMethodOfTheName) {
        EXPECT_EQ(child.status, 0);
        EXPECT_EQ(child.output, "slot kept 0, instances answer 1\n");
    } else if (manner.abortsWithoutTheMethod) {
        EXPECT_EQ(child.status, 128 + SIGABRT) << child.output;
    } else {
        EXPECT_EQ(child.output, lineFor(manner.saysWithoutTheMethod, "onlyOnTheClass") +
                                    "slot kept 1, instances answer 0\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Frameworks, Hook, testing::ValuesIn(manners),
                         [](const auto& info) { return std::string(substrate::nameOf(info.param.framework)); });

// The process's framework by the host's setting.
TEST(HookingFramework, IsTheOneTheEnvironmentNamesElseElleKit) {
    for (Framework f : substrate::frameworks) {
        setenv("HOOKING_FRAMEWORK", substrate::nameOf(f), 1);
        EXPECT_EQ(substrate::framework(), f);
    }
    unsetenv("HOOKING_FRAMEWORK");
    EXPECT_EQ(substrate::framework(), Framework::elleKit);
}

HARNESS_SCENARIO(hookUnderAnUnknownFramework) {
    IMP previous = nullptr;
    MSHookMessageEx(objc_getClass("UIWindow"), sel_registerName("becomeKeyWindow"),
                    asIMP(derivedOwn), &previous);
    return 0;
}

TEST(HookingFramework, ThatTheEnvironmentMisnamesAbortsSayingSo) {
    const harness::ChildResult child = harness::runChild(
        harness::appExecutablePath(), "hookUnderAnUnknownFramework", {{"HOOKING_FRAMEWORK", "ElleKit"}});
    EXPECT_EQ(child.status, 128 + SIGABRT);
    EXPECT_NE(child.output.find("HOOKING_FRAMEWORK=ElleKit names no framework"), std::string::npos)
        << child.output;
}

}  // namespace
