// User defaults: shared by the processes of one app, robust to a damaged file.
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "harness.h"
#include "hostkit/hostkit.h"

namespace {

constexpr const char* sharedKey = "SharedAcrossProcesses";

HARNESS_SCENARIO(writesSharedFlag) {
    hk::setDefaultsBool(sharedKey, true);
    return 0;
}

HARNESS_SCENARIO(readsSharedFlag) { return hk::defaultsBool(sharedKey) ? 0 : 3; }

TEST(UserDefaults, AFlagWrittenByOneProcessIsReadByTheNext) {
    harness::ChildResult before = harness::runChild(harness::appExecutablePath(), "readsSharedFlag");
    EXPECT_EQ(before.status, 3) << "a missing key reads false\n" << before.output;

    harness::ChildResult writer = harness::runChild(harness::appExecutablePath(), "writesSharedFlag");
    ASSERT_EQ(writer.status, 0) << writer.output;

    harness::ChildResult reader = harness::runChild(harness::appExecutablePath(), "readsSharedFlag");
    EXPECT_EQ(reader.status, 0) << reader.output;
}

TEST(UserDefaults, ForgottenDefaultsAreReadAgainFromTheFile) {
    hk::setDefaultsBool("Kept", true);
    // Another process of the app writes the file meanwhile.
    harness::ChildResult writer = harness::runChild(harness::appExecutablePath(), "writesSharedFlag");
    ASSERT_EQ(writer.status, 0) << writer.output;
    EXPECT_FALSE(hk::defaultsBool(sharedKey)) << "read from memory until forgotten";
    hk::forgetDefaults();
    EXPECT_TRUE(hk::defaultsBool(sharedKey));
    EXPECT_TRUE(hk::defaultsBool("Kept"));
}

enum class Format { Binary, Xml };

// A whole property list holding old settings, as the file was before damage.
std::string plistWithOldKeys(Format format) {
    plist_t settings = plist_new_dict();
    plist_dict_set_item(settings, "Old", plist_new_bool(1));
    plist_dict_set_item(settings, "AnotherOldSettingWithALongName", plist_new_bool(1));
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::Binary) {
        plist_to_bin(settings, &bytes, &length);
    } else {
        plist_to_xml(settings, &bytes, &length);
    }
    std::string data(bytes, length);
    if (format == Format::Binary) {
        plist_to_bin_free(bytes);
    } else {
        plist_to_xml_free(bytes);
    }
    plist_free(settings);
    return data;
}

struct DamagedFile {
    const char* name;
    std::string contents;
};

class DamagedDefaults : public testing::TestWithParam<DamagedFile> {};

// In a child, so that the defaults are first used with the damaged file there.
HARNESS_SCENARIO(readsOldWritesFresh) {
    if (hk::defaultsBool("Old")) return 3;
    hk::setDefaultsBool("Fresh", true);
    return 0;
}

TEST_P(DamagedDefaults, ReadAsEmptyAndAreReplacedWholeByTheNextWrite) {
    std::filesystem::path path = hk::defaultsPath();
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << GetParam().contents;

    harness::ChildResult child = harness::runChild(harness::appExecutablePath(), "readsOldWritesFresh");
    ASSERT_EQ(child.status, 0) << child.output;

    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    plist_t settings = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &settings);
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(plist_get_node_type(settings), PLIST_DICT);
    EXPECT_EQ(plist_dict_get_size(settings), 1u);
    plist_t fresh = plist_dict_get_item(settings, "Fresh");
    ASSERT_NE(fresh, nullptr);
    uint8_t value = 0;
    plist_get_bool_val(fresh, &value);
    EXPECT_EQ(value, 1);
    plist_free(settings);

    // Nothing half-written is left beside it.
    auto entries = std::distance(std::filesystem::directory_iterator(path.parent_path()),
                                 std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1);
}

INSTANTIATE_TEST_SUITE_P(
    UserDefaults, DamagedDefaults,
    testing::Values(DamagedFile{"Garbage", "this is no property list\n"},
                    DamagedFile{"Empty", ""},
                    DamagedFile{"TruncatedBinary", plistWithOldKeys(Format::Binary).substr(0, 40)},
                    DamagedFile{"TruncatedXml", plistWithOldKeys(Format::Xml).substr(0, 120)}),
    [](const testing::TestParamInfo<DamagedFile>& info) { return info.param.name; });

}  // namespace
