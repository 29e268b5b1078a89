// Faults on demand: the library's call of any hostkit method can be made to
// throw; hostkit's own messages and the tests' never do.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "harness.h"
#include "hostkit/hostkit.h"

namespace {

// A call made the way the library makes one: its own lookup, then the call.
template <typename R, typename... A>
R libraryCall(id receiver, const char* name, A... args) {
    SEL selector = sel_registerName(name);
    auto call = reinterpret_cast<R (*)(id, SEL, A...)>(
        reinterpret_cast<void (*)()>(objc_msg_lookup(receiver, selector)));
    return call(receiver, selector, args...);
}

id stringClass() { return reinterpret_cast<id>(objc_getClass("NSString")); }

// One way for the library to reach each kind of method.
struct CallCase {
    const char* name;
    const char* selector;
    void (*call)();
};

class Fault : public testing::TestWithParam<CallCase> {
protected:
    void TearDown() override { hk::cancelFailure(); }
};

TEST_P(Fault, HitsTheLibrarysNextCallOnceAndLeavesLaterCallsWorking) {
    const CallCase& c = GetParam();
    hk::throwOnNext(c.selector);
    EXPECT_THROW(c.call(), std::runtime_error);
    EXPECT_FALSE(hk::failurePending());
    EXPECT_NO_THROW(c.call());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Fault,
    testing::Values(CallCase{"InstanceMethod", "intValue",
                             [] { libraryCall<int>(hk::string("12"), "intValue"); }},
                    CallCase{"ClassMethod", "stringWithUTF8String:",
                             [] { libraryCall<id>(stringClass(), "stringWithUTF8String:", "x"); }},
                    CallCase{"VariadicMethod", "stringWithFormat:",
                             [] {
                                 SEL selector = sel_registerName("stringWithFormat:");
                                 auto format = reinterpret_cast<id (*)(id, SEL, id, ...)>(
                                     reinterpret_cast<void (*)()>(
                                         objc_msg_lookup(stringClass(), selector)));
                                 format(stringClass(), selector, hk::string("%d"), 7);
                             }},
                    CallCase{"KeptImplementation", "intValue",
                             [] {
                                 // What a replacement keeps as the previous implementation.
                                 IMP kept = class_getMethodImplementation(
                                     objc_getClass("NSString"), sel_registerName("intValue"));
                                 reinterpret_cast<int (*)(id, SEL)>(reinterpret_cast<void (*)()>(
                                     kept))(hk::string("12"), sel_registerName("intValue"));
                             }}),
    [](const testing::TestParamInfo<CallCase>& info) { return info.param.name; });

TEST(Faults, NeverHitHostkitsOwnMessagesNorTheTests) {
    id text = hk::retain(hk::string("5"));
    hk::throwOnNext("release");
    hk::turn();  // the pool's releases are hostkit's own
    EXPECT_EQ(hk::send<int>(text, "intValue"), 5);
    hk::release(text);
    EXPECT_TRUE(hk::failurePending());
    hk::cancelFailure();
}

TEST(Faults, SkipTheCallsAskedForFirst) {
    id text = hk::string("3");
    hk::throwOnNext("intValue", 2);
    EXPECT_EQ(libraryCall<int>(text, "intValue"), 3);
    EXPECT_EQ(libraryCall<int>(text, "intValue"), 3);
    EXPECT_TRUE(hk::failurePending());
    EXPECT_THROW(libraryCall<int>(text, "intValue"), std::runtime_error);
}

TEST(Faults, FailBeforeTheMethodDoesAnything) {
    harness::LiveObjects live;
    hk::throwOnNext("stringWithUTF8String:");
    EXPECT_THROW(libraryCall<id>(stringClass(), "stringWithUTF8String:", "x"), std::runtime_error);
    EXPECT_EQ(live.delta(), 0);
}

TEST(Faults, OnlyForMethodsHostkitImplements) {
    EXPECT_THROW(hk::throwOnNext("noSuchMethod:"), std::invalid_argument);
    EXPECT_FALSE(hk::failurePending());
}

TEST(Faults, TheLibrarysCallsAreRecordedInOrderWithoutHostkitsOwn) {
    id text = hk::string("9");
    hk::recordLibraryCalls(true);
    libraryCall<unsigned long>(text, "length");
    hk::send<int>(text, "intValue");
    libraryCall<int>(text, "intValue");
    hk::recordLibraryCalls(false);
    libraryCall<unsigned long>(text, "length");
    EXPECT_EQ(hk::libraryCalls(), (std::vector<std::string>{"length", "intValue"}));
}

}  // namespace
