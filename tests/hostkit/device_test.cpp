// What an app reads of the device and its folders: UIDevice, the hardware
// model through sysctlbyname, NSProcessInfo's uptime and NSTemporaryDirectory.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "hostkit/hostkit.h"

extern "C" int sysctlbyname(const char* name, void* old, std::size_t* oldLength, void* replacement,
                            std::size_t replacementLength);

namespace {

id currentDevice() {
    return hk::send<id>(reinterpret_cast<id>(objc_getClass("UIDevice")), "currentDevice");
}

std::string machine() {
    char text[32] = {};
    std::size_t length = sizeof text;
    if (sysctlbyname("hw.machine", text, &length, nullptr, 0) != 0) return "";
    EXPECT_EQ(length, std::string(text).size() + 1) << "the length counts the terminating zero";
    return text;
}

TEST(Device, TellsTheSystemAndTheModel) {
    EXPECT_EQ(hk::utf8(hk::send<id>(currentDevice(), "systemName")), "iOS");
    EXPECT_EQ(hk::utf8(hk::send<id>(currentDevice(), "systemVersion")), "15.0");
    EXPECT_EQ(hk::utf8(hk::send<id>(currentDevice(), "model")), "iPhone");
}

struct MachineCase {
    const char* name;
    hk::Screen screen;
    const char* machine;
};

class HardwareModel : public testing::TestWithParam<MachineCase> {};

TEST_P(HardwareModel, IsThePhoneOfTheScreen) {
    hk::useScreen(GetParam().screen);
    EXPECT_EQ(machine(), GetParam().machine);
}

INSTANTIATE_TEST_SUITE_P(Screens, HardwareModel,
                         testing::Values(MachineCase{"Phone", hk::Screen::phone, "iPhone14,7"},
                                         MachineCase{"ProMotion", hk::Screen::proMotion, "iPhone14,2"},
                                         MachineCase{"TwoX", hk::Screen::phone2x, "iPhone14,6"},
                                         MachineCase{"OneX", hk::Screen::phone1x, "iPhone2,1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HardwareModel, RefusesWhatItDoesNotKnowOrCannotHold) {
    std::size_t length = 0;
    errno = 0;
    EXPECT_EQ(sysctlbyname("hw.model", nullptr, &length, nullptr, 0), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(sysctlbyname("hw.machine", nullptr, &length, nullptr, 0), 0) << "the length alone";
    EXPECT_EQ(length, 11u);
    char small[4];
    length = sizeof small;
    EXPECT_EQ(sysctlbyname("hw.machine", small, &length, nullptr, 0), -1);
    EXPECT_EQ(errno, ENOMEM);
}

TEST(ProcessInfo, TheUptimeIsTheRunLoopsClock) {
    id info = hk::send<id>(reinterpret_cast<id>(objc_getClass("NSProcessInfo")), "processInfo");
    const double before = hk::send<double>(info, "systemUptime");
    hk::runFor(2.5);
    EXPECT_DOUBLE_EQ(hk::send<double>(info, "systemUptime") - before, 2.5);
    EXPECT_DOUBLE_EQ(hk::send<double>(info, "systemUptime"), hk::now());
}

TEST(TemporaryDirectory, IsTheHomesTmpMadeWhenAskedFor) {
    const std::string home = std::getenv("HOME");
    EXPECT_FALSE(std::filesystem::exists(home + "/tmp"));
    EXPECT_EQ(hk::utf8(NSTemporaryDirectory()), home + "/tmp/");
    EXPECT_TRUE(std::filesystem::is_directory(home + "/tmp"));
    EXPECT_EQ(hk::temporaryDirectory(), home + "/tmp/");
}

}  // namespace
