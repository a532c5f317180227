// The name of the lock that serialises the profile writes of one profile folder.
#include <gtest/gtest.h>

#include <string>

#include "applier_logic.h"

namespace {

std::wstring NameOf(const wchar_t *folder) {
    wchar_t name[ProfileLockNameSize];
    EXPECT_TRUE(FormProfileLockName(folder, name, ProfileLockNameSize));
    return name;
}

TEST(ProfileLockName, OneFixedLengthSessionNamePerFolder) {
    const std::wstring prefix = L"Local\\isp-tools-acctapply-profile-";
    const std::wstring longest(WidePathBufferSize - 1, L'\u5C71');
    const wchar_t *const folders[] = {
        L"C:\\ISP",
        L"C:\\ISP\\APP",
        L"C:\\",
        L"D:\\ISP",
        L"C:\\ISPX",
        L"C:\\USERS\\\u0141UKASZ\\ISP",
        L"C:\\USERS\\LUKASZ\\ISP",
        longest.c_str(),
    };
    std::wstring names[sizeof folders / sizeof folders[0]];
    for (size_t i = 0; i < sizeof folders / sizeof folders[0]; ++i) {
        names[i] = NameOf(folders[i]);
        SCOPED_TRACE(testing::PrintToString(names[i]));
        EXPECT_EQ(names[i].size(), ProfileLockNameSize - 1);
        EXPECT_EQ(names[i].compare(0, prefix.size(), prefix), 0);
        // Only the prefix's backslash, which names the session's namespace.
        EXPECT_EQ(names[i].find(L'\\', prefix.size()), std::wstring::npos);
        EXPECT_EQ(NameOf(folders[i]), names[i]) << "the same folder, the same name";
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(names[i], names[j]) << "another folder, another name";
    }
}

TEST(ProfileLockName, TooSmallABufferIsLeftUntouched) {
    wchar_t name[ProfileLockNameSize];
    name[0] = L'#';
    EXPECT_FALSE(FormProfileLockName(L"C:\\ISP", name, ProfileLockNameSize - 1));
    EXPECT_EQ(name[0], L'#');
}

} // namespace
