// The main bundle's Info.plist: the keys the app sets, as NSNumber Booleans,
// and none for those it does not.
#include <gtest/gtest.h>

#include "hostkit/hostkit.h"

namespace {

id infoValue(const char* key) {
    id bundle = hk::send<id>(reinterpret_cast<id>(objc_getClass("NSBundle")), "mainBundle");
    return hk::send<id>(bundle, "objectForInfoDictionaryKey:", hk::string(key));
}

TEST(MainBundle, AnswersTheKeysTheAppSets) {
    EXPECT_EQ(infoValue("CADisableMinimumFrameDurationOnPhone"), nullptr) << "an app sets none unless told";
    hk::useInfoPlist(hk::InfoPlist{true});
    id value = infoValue("CADisableMinimumFrameDurationOnPhone");
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(hk::send<BOOL>(value, "boolValue") & 1);
    EXPECT_EQ(infoValue("UIBackgroundModes"), nullptr) << "a key hostkit does not know";
}

}  // namespace
