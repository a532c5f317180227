// ReadAccountFile run in this process, its confirmation boxes pressed by a watcher thread:
// with the program's folder current it writes the dial-up profile entries; when that folder
// could not be made current it writes the registry values and shows the box, but no profile
// entry, since the profile files' relative names would then name another folder's files.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "applier.h"
#include "code_page.h"
#include "e2e/applier_run.h"
#include "message_box.h"

namespace {

struct Watch {
    volatile LONG stop;
    volatile LONG boxes;
};

DWORD WINAPI ConfirmBoxes(void *parameter) {
    Watch *watch = static_cast<Watch *>(parameter);
    while (!watch->stop) {
        HWND box = FindBoxOfProcess(GetCurrentProcessId());
        if (box != nullptr) {
            InterlockedIncrement(&watch->boxes); // before the box can go
            PressOk(box);
            for (int waited = 0; waited < 3000 && IsWindow(box); waited += 10)
                Sleep(10);
        }
        Sleep(10);
    }
    return 0;
}

bool Exists(const std::string &path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The stored user name, up to its terminating NUL; "" unless it is stored as a string.
std::string StoredUserName() {
    const RegValue value = ReadRegValue("Software\\Microsoft\\Outlook Express", "UserName");
    return value.type == REG_SZ ? value.data.c_str() : "";
}

TEST(ReadAccountFile, WritesTheProfileOnlyFromTheProgramFolder) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string root =
        std::string(temp) + "read-account-" + std::to_string(GetCurrentProcessId());
    const std::string isp = root + "\\isp", app = isp + "\\app";
    CreateDirectoryA(root.c_str(), nullptr);
    CreateDirectoryA(isp.c_str(), nullptr);
    CreateDirectoryA(app.c_str(), nullptr);
    const std::string account = root + "\\account.txt";
    WriteFileBytes(account, "username=first\nusername=second\n");
    ASSERT_EQ(ReadFileBytes(account), "username=first\nusername=second\n");

    char saved[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryA(app.c_str()));
    Watch watch = {0, 0};
    HANDLE watcher = CreateThread(nullptr, 0, ConfirmBoxes, &watch, 0, nullptr);
    ASSERT_NE(watcher, nullptr);

    EXPECT_EQ(ReadAccountFile(account.c_str(), nullptr, false), 1);
    EXPECT_EQ(watch.boxes, 2);
    EXPECT_EQ(StoredUserName(), "second");
    EXPECT_FALSE(Exists(app + "\\ondrel.cms"));
    EXPECT_FALSE(Exists(isp + "\\ondrel.cmp"));

    EXPECT_EQ(ReadAccountFile(account.c_str(), nullptr, true), 1);
    EXPECT_EQ(watch.boxes, 4);
    EXPECT_NE(ReadFileBytes(app + "\\ondrel.cms").find("1=iexplore.exe"), std::string::npos);
    EXPECT_NE(ReadFileBytes(isp + "\\ondrel.cmp").find("UserName=second"), std::string::npos);

    watch.stop = 1;
    WaitForSingleObject(watcher, INFINITE);
    CloseHandle(watcher);
    SetCurrentDirectoryA(saved);
    RemoveTree(FromAnsi(root));
}

} // namespace
