#include "platform/process_filter.h"

#include "platform/strings.h"
#include "platform/toolkit.h"

namespace tv {

namespace {
constexpr char userAppContainer[] = "/var/containers/Bundle/Application";
}  // namespace

bool isUserApp() {
    id executable = firstObject(arguments(processInfo()));
    return containsString(executable, string(userAppContainer));
}

}  // namespace tv
