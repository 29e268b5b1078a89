// NSBundle's main bundle, for the keys of the app's Info.plist that hostkit
// knows (hk::InfoPlist).
//
// Apple's NSBundle documentation: mainBundle "returns the bundle object that
// contains the current executable"; objectForInfoDictionaryKey: "returns the
// value associated with the specified key in the receiver's information
// property list", nil for a key it does not have. A Boolean of a property
// list (<true/> or <false/>) is an NSNumber, its boolValue YES or NO (Apple's
// Property List Programming Guide, "About Property Lists"). An app that does not set
// CADisableMinimumFrameDurationOnPhone has no such key.
#include <string>

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "foundation/values.h"
#include "uikit/frame_rates.h"

namespace hk::detail {
namespace {

id mainBundleObject = nullptr;  // never freed

id mainBundle(id, SEL) { return mainBundleObject; }

id objectForInfoDictionaryKey(id, SEL, id key) {
    if (textOf(key) == "CADisableMinimumFrameDurationOnPhone" &&
        infoPlistNow().CADisableMinimumFrameDurationOnPhone) {
        return hk::autorelease(newBoolean(true));
    }
    return nullptr;
}

}  // namespace

void registerBundle() {
    Class cls = defineClass("NSBundle", "NSObject", nullptr,
                            {{"objectForInfoDictionaryKey:", method<objectForInfoDictionaryKey>(), "@@:@"}},
                            {{"mainBundle", method<mainBundle>(), "@@:"}});
    mainBundleObject = newInstance(cls);
}

}  // namespace hk::detail
