// libTovalin.so as an ELF file: what only a shared object loaded with
// dlopen can show.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "tovalin.h"
#include "harness.h"

using namespace tovalin;

namespace {

class ElfLibrary : public LibraryTest {};

TEST_F(ElfLibrary, InstallsOncePerProcessAndStaysLoaded) {
    void* again = dlopen(harness::libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(again, nullptr) << dlerror();
    dlclose(again);
    dlclose(again);  // stays loaded: its methods are in the classes for good
    again = dlopen(harness::libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(again, nullptr) << dlerror();

    scene.emplace();
    EXPECT_EQ(hk::gestureRecognizers(scene->window).size(), 1u);
    EXPECT_EQ(hk::gestureRecognizers(scene->list).size(), 1u);
    hk::drag(scene->list, {0, -900}, 1);
    EXPECT_EQ(hk::validTimers(), 1u);
}

}  // namespace
