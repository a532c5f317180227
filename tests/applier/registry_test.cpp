// SetRegistryString against the real registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "applier_platform.h"

namespace {

// Each test has a key of its own, so that the tests can run side by side.
std::string OwnKey() {
    return std::string("Software\\AcctapplyTests\\") +
           testing::UnitTest::GetInstance()->current_test_info()->name();
}

struct StoredValue {
    LONG status;
    DWORD type;
    std::string data; // the stored bytes, terminating NUL included
};

StoredValue ReadValue(const char *key, const char *name) {
    StoredValue value{ERROR_FILE_NOT_FOUND, 0, {}};
    HKEY opened;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return value;
    char data[1024];
    DWORD size = sizeof data;
    value.status =
        RegQueryValueExA(opened, name, nullptr, &value.type, reinterpret_cast<BYTE *>(data), &size);
    if (value.status == ERROR_SUCCESS)
        value.data.assign(data, size);
    RegCloseKey(opened);
    return value;
}

class SetRegistryStringTest : public testing::Test {
  protected:
    void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, OwnKey().c_str()); }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, OwnKey().c_str()); }
    std::string ownKey = OwnKey();
    const char *TestKey = ownKey.c_str();
};

TEST_F(SetRegistryStringTest, CreatesTheKeyAndStoresTextWithItsNul) {
    ASSERT_EQ(SetRegistryString(HKEY_CURRENT_USER, TestKey, "Name", "Max Muster"), 1);
    StoredValue v = ReadValue(TestKey, "Name");
    ASSERT_EQ(v.status, ERROR_SUCCESS);
    EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(v.data, std::string("Max Muster", 11)); // length plus the NUL

    // The key was made with an empty class.
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, TestKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    char keyClass[64] = "unset";
    DWORD classLength = sizeof keyClass;
    EXPECT_EQ(RegQueryInfoKeyA(key, keyClass, &classLength, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(classLength, 0u);
    RegCloseKey(key);
}

TEST_F(SetRegistryStringTest, ReplacesAndKeepsNeighbours) {
    ASSERT_EQ(SetRegistryString(HKEY_CURRENT_USER, TestKey, "Other", "keep"), 1);
    ASSERT_EQ(SetRegistryString(HKEY_CURRENT_USER, TestKey, "Name", "first"), 1);
    ASSERT_EQ(SetRegistryString(HKEY_CURRENT_USER, TestKey, "Name", ""), 1);
    EXPECT_EQ(ReadValue(TestKey, "Name").data, std::string("", 1));
    EXPECT_EQ(ReadValue(TestKey, "Other").data, std::string("keep", 5));
}

TEST_F(SetRegistryStringTest, StoresUpTo255CharactersAndRefusesMore) {
    std::string longest(TextMaxLength, 'a');
    ASSERT_EQ(SetRegistryString(HKEY_CURRENT_USER, TestKey, "Name", longest.c_str()), 1);
    EXPECT_EQ(ReadValue(TestKey, "Name").data, longest + '\0');

    // One more character is refused whole: the earlier value stays, nothing is cut.
    std::string tooLong(TextBufferSize, 'b');
    EXPECT_EQ(SetRegistryString(HKEY_CURRENT_USER, TestKey, "Name", tooLong.c_str()), 0);
    EXPECT_EQ(ReadValue(TestKey, "Name").data, longest + '\0');
    std::string muchTooLong(100000, 'c');
    EXPECT_EQ(SetRegistryString(HKEY_CURRENT_USER, TestKey, "Fresh", muchTooLong.c_str()), 0);
    EXPECT_EQ(ReadValue(TestKey, "Fresh").status, ERROR_FILE_NOT_FOUND);
}

TEST_F(SetRegistryStringTest, FailsWhenTheKeyCannotBeOpened) {
    // No such root key.
    EXPECT_EQ(SetRegistryString(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x12345678)), TestKey,
                                "Name", "x"),
              0);
}

} // namespace
