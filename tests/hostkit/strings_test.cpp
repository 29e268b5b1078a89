// Strings as the library reads them: numbers typed by a person, paths it
// looks into, texts it formats.
#include <gtest/gtest.h>

#include <climits>

#include "harness.h"
#include "hostkit/hostkit.h"

namespace {

struct IntCase {
    const char* name;
    const char* text;
    int value;
};

class IntValue : public testing::TestWithParam<IntCase> {};

TEST_P(IntValue, ReadsWhatALeadingNumberSays) {
    id text = hk::string(GetParam().text);
    EXPECT_EQ(hk::send<int>(text, "intValue"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Strings, IntValue,
                         testing::Values(IntCase{"LeadingSpace", " 42", 42},
                                         IntCase{"PlusSign", "+7", 7},
                                         IntCase{"MinusSign", "-3", -3},
                                         IntCase{"TrailingLetters", "12abc", 12},
                                         IntCase{"NoDigits", "abc", 0},
                                         IntCase{"Empty", "", 0},
                                         IntCase{"AboveInt32", "99999999999", INT_MAX},
                                         IntCase{"BelowInt32", "-99999999999", INT_MIN}),
                         [](const testing::TestParamInfo<IntCase>& info) { return info.param.name; });

struct ContainsCase {
    const char* name;
    const char* text;
    const char* part;
    bool contains;
};

class ContainsString : public testing::TestWithParam<ContainsCase> {};

TEST_P(ContainsString, IsLiteralAndCaseSensitive) {
    const ContainsCase& c = GetParam();
    BOOL answer = hk::send<BOOL>(hk::string(c.text), "containsString:", hk::string(c.part));
    EXPECT_EQ(answer & 1, c.contains);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, ContainsString,
    testing::Values(ContainsCase{"AppContainer", "/var/containers/Bundle/Application/X/Host.app/Host",
                                 "/var/containers/Bundle/Application", true},
                    ContainsCase{"OtherCase", "/var/containers/Bundle/Application/X", "/VAR/containers",
                                 false},
                    ContainsCase{"SystemApp", "/Applications/Host.app",
                                 "/var/containers/Bundle/Application", false},
                    ContainsCase{"NoPatterns", "Host.app", "Host.*", false},
                    ContainsCase{"Dot", "Host.app", ".", true},
                    ContainsCase{"EmptyPart", "Host.app", "", false},
                    ContainsCase{"LongerPart", "Host", "Host.app", false}),
    [](const testing::TestParamInfo<ContainsCase>& info) { return info.param.name; });

TEST(Strings, FormatFillsObjectsAndNumbersThroughAVariadicCall) {
    id cls = reinterpret_cast<id>(objc_getClass("NSString"));
    SEL selector = sel_registerName("stringWithFormat:");
    auto format = reinterpret_cast<id (*)(id, SEL, id, ...)>(
        reinterpret_cast<void (*)()>(objc_msg_lookup(cls, selector)));

    id text = format(cls, selector, hk::string("Stopp in %d Min. – %@ (100%%), %d"), 42,
                     hk::string("Tovalin"), -5);

    EXPECT_EQ(hk::utf8(text), "Stopp in 42 Min. – Tovalin (100%), -5");
}

}  // namespace
