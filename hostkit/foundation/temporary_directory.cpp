// NSTemporaryDirectory: the app's own folder for temporary files.
//
// Apple's File System Programming Guide ("File System Basics", the iOS
// sandbox): each app's container holds Documents/, Library/ and tmp/, "Use
// this directory to write temporary files"; and NSTemporaryDirectory's
// documentation: "the path of the temporary directory for the current user".
// An app's home (HOME) is its container, so the folder is <home>/tmp/, which
// the system makes with the container; the path ends with its slash, as
// NSTemporaryDirectory's answers are commonly reported to on a phone
// (".../Application/<UUID>/tmp/"). HOME is read at each call, as the user
// defaults read it, so that a forked test process finds its own.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "foundation/values.h"
#include "hostkit/hostkit.h"

namespace hk {

std::string temporaryDirectory() {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/tmp/";
}

}  // namespace hk

// A C function of Foundation's, exported from every program on hostkit so that
// a library loaded into it binds to this one (hostkit/CMakeLists.txt).
extern "C" id NSTemporaryDirectory() {
    const std::string folder = hk::temporaryDirectory();
    mkdir(folder.c_str(), 0700);  // already there on a phone; a failure leaves it to the writer
    return hk::autorelease(hk::detail::newString(folder));
}
