// acctapply.exe run for real: the account file in, the registry, profile files, companion
// start and message boxes out.
#include <gtest/gtest.h>

#include "applier.h"
#include "applier_run.h"
#include "path_text.h"

namespace {

const char StartPageKey[] = "Software\\Microsoft\\Internet Explorer\\Main";
const char OutlookKey[] = "Software\\Microsoft\\Outlook Express";
const char MailKey[] = "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000001";
const char NewsKey[] = "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000002";
const char OtherAccountKey[] = "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000003";

// As the box shows it, read as Unicode text: the same under every code page.
const wchar_t Confirmation[] = L"Die \u00C4nderungen wurden durchgef\u00FChrt.\n"
                               L"Bitte trennen Sie die Verbindung und melden \n"
                               L"sich mit Ihrem neuen Benutzernamen an.";

// What stands in the registry and the profile files before each run; the applier must
// change only the values it is meant to write.
const char OldUser[] = "old-user";
const char OldAddress[] = "old@old.example";
const char SeededServiceFile[] = "[Connect Actions]\r\n0=dialer.exe\r\n[Settings]\r\nKeep=1\r\n";
const char SeededProfileFile[] =
    "[Connection Manager]\r\nUserName=old-user\r\nRememberPassword=1\r\n"
    "Keep=cm-keep\r\n[Other]\r\nKeep=other\r\n";

// The provider's texts that the programs under test were built with: this build's, or for
// another build's programs those that the environment names.
const std::string MailDomain = ExpectedText("ISP_EXPECT_MAIL_DOMAIN", ProviderMailDomain);
const std::string StartPage = ExpectedText("ISP_EXPECT_START_PAGE", ProviderStartPage);

std::string Stored(const std::string &text) {
    return text + '\0';
}
std::string AddressOf(const std::string &user) {
    return user + "@" + MailDomain;
}

// The platform's profile writer drops blanks at the end of a value.
std::string AsProfileStoresIt(std::string value) {
    while (!value.empty() && value.back() == ' ')
        value.pop_back();
    return value;
}

void SeedRegistry() {
    RegDeleteTreeA(HKEY_CURRENT_USER, OutlookKey);
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Account Manager");
    RegDeleteKeyValueA(HKEY_CURRENT_USER, StartPageKey, "Start Page");
    WriteRegText(StartPageKey, "Search Page", "http://search.example.org");
    WriteRegText(OutlookKey, "UserName", OldUser);
    WriteRegText(OutlookKey, "Keep", "oe-keep");
    WriteRegText(MailKey, "POP3 User Name", OldUser);
    WriteRegText(MailKey, "SMTP Display Name", OldUser);
    WriteRegText(MailKey, "SMTP Email Address", OldAddress);
    WriteRegText(MailKey, "POP3 Server", "pop.example.org");
    WriteRegText(NewsKey, "NNTP Display Name", OldUser);
    WriteRegText(NewsKey, "NNTP Email Address", OldAddress);
    WriteRegText(NewsKey, "NNTP Server", "news.example.org");
    WriteRegText(OtherAccountKey, "Account Name", "third");
}

// The six identity values as they stand for a user name and address.
void ExpectIdentity(const RegValue (&identity)[6], const std::string &user,
                    const std::string &address) {
    const std::string expected[6] = {user, user, user, address, user, address};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(IdentityNames[i]);
        EXPECT_TRUE(identity[i].found);
        EXPECT_EQ(identity[i].type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(identity[i].data, Stored(expected[i]));
    }
}

// ...as applying the user name leaves them: the address formed, or the old one kept where
// it would not fit.
void ExpectIdentity(const RegValue (&identity)[6], const std::string &user) {
    bool fits = user.size() + 1 + MailDomain.size() <= TextMaxLength;
    ExpectIdentity(identity, user, fits ? AddressOf(user) : std::string(OldAddress));
}

// On 64-bit Windows the customer's 64-bit programs read the registry through its 64-bit
// view. HKCU\Software is one for both views, so what acctapply, a 32-bit program, wrote
// must stand there the same.
void ExpectSeenBy64BitPrograms(const char *key, const char *name) {
    if (!RunsUnderWow64())
        return;
    SCOPED_TRACE(std::string("64-bit view of ") + key + "\\" + name);
    RegValue ours = ReadRegValue(key, name);
    RegValue theirs = ReadRegValue(key, name, KEY_WOW64_64KEY);
    EXPECT_TRUE(theirs.found);
    EXPECT_EQ(theirs.type, ours.type);
    EXPECT_EQ(theirs.data, ours.data);
}

class AcctapplyRun : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_ANSI_PATH(LayoutCanBeMade());
        SeedRegistry();
        layout = MakeLayout(WithCompanion());
        WriteFileBytes(ServiceFile(), SeededServiceFile);
        WriteFileBytes(ProfileFile(), SeededProfileFile);
    }
    void TearDown() override { RemoveLayout(layout); }
    virtual bool WithCompanion() const { return true; }

    std::string ServiceFile() const { return layout.app + "\\ondrel.cms"; }
    std::string ProfileFile() const { return layout.isp + "\\ondrel.cmp"; }
    std::string AccountFile(const std::string &content, const std::string &name = "account.txt") {
        std::string path = layout.root + "\\" + name;
        WriteFileBytes(path, content);
        return path;
    }

    // Everything the run must have left alone, whatever it applied.
    void ExpectOthersKept() {
        EXPECT_EQ(ReadRegValue(StartPageKey, "Search Page").data,
                  Stored("http://search.example.org"));
        EXPECT_EQ(ReadRegValue(OutlookKey, "Keep").data, Stored("oe-keep"));
        EXPECT_EQ(ReadRegValue(MailKey, "POP3 Server").data, Stored("pop.example.org"));
        EXPECT_EQ(ReadRegValue(NewsKey, "NNTP Server").data, Stored("news.example.org"));
        EXPECT_EQ(ReadRegValue(OtherAccountKey, "Account Name").data, Stored("third"));
        EXPECT_EQ(ProfileString(ServiceFile(), "Connect Actions", "0"), "dialer.exe");
        EXPECT_EQ(ProfileString(ServiceFile(), "Settings", "Keep"), "1");
        EXPECT_EQ(ProfileString(ProfileFile(), "Connection Manager", "Keep"), "cm-keep");
        EXPECT_EQ(ProfileString(ProfileFile(), "Other", "Keep"), "other");
    }

    void ExpectStartPageSet() {
        EXPECT_EQ(ReadRegValue(StartPageKey, "Start Page").data, Stored(StartPage));
        EXPECT_EQ(ReadRegValue(StartPageKey, "Start Page").type, static_cast<DWORD>(REG_SZ));
        ExpectSeenBy64BitPrograms(StartPageKey, "Start Page");
    }

    // Nothing of a user name was applied: the seeds stand as they were.
    void ExpectNothingApplied(const RunResult &run) {
        ExpectIdentity(TakeSnapshot(layout).identity, OldUser, OldAddress);
        EXPECT_EQ(ReadFileBytes(ServiceFile()), SeededServiceFile);
        EXPECT_EQ(ReadFileBytes(ProfileFile()), SeededProfileFile);
        EXPECT_EQ(ReadFileBytes(layout.companionLog), "");
        for (const BoxSeen &box : run.boxes)
            EXPECT_NE(box.wideCaption, L"Info");
    }

    void ExpectProfileWritten(const std::string &user) {
        EXPECT_EQ(ProfileString(ServiceFile(), "Connect Actions", "1"), "iexplore.exe");
        EXPECT_EQ(ProfileString(ProfileFile(), "Connection Manager", "UserName"),
                  AsProfileStoresIt(user));
        EXPECT_EQ(ProfileString(ProfileFile(), "Connection Manager", "RememberPassword"), "");
        std::string profile = ReadFileBytes(ProfileFile());
        EXPECT_NE(profile.find("\nRememberPassword=\r\n"), std::string::npos) << profile;
        EXPECT_NE(profile.find("\nUserName=" + AsProfileStoresIt(user) + "\r\n"), std::string::npos)
            << profile;
        EXPECT_NE(ReadFileBytes(ServiceFile()).find("\n1=iexplore.exe\r\n"), std::string::npos);
    }

    // The whole effect of applying users, in order, the last one staying.
    void ExpectApplied(const RunResult &run, const std::vector<std::string> &users) {
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 0u);
        ASSERT_EQ(run.boxes.size(), users.size());
        for (size_t i = 0; i < users.size(); ++i) {
            SCOPED_TRACE("box " + std::to_string(i + 1));
            const BoxSeen &box = run.boxes[i];
            EXPECT_EQ(box.wideCaption, L"Info");
            EXPECT_EQ(box.wideText, Confirmation);
            // While the box is up: this user's registry values are written and the
            // companion has started, hidden and without arguments; the profile still
            // holds the earlier user.
            ExpectIdentity(box.atBox.identity, users[i]);
            EXPECT_EQ(CountLines(box.atBox.companionLog), static_cast<int>(i + 1));
            std::string before = i == 0 ? OldUser : AsProfileStoresIt(users[i - 1]);
            EXPECT_NE(box.atBox.profileFile.find("\nUserName=" + before + "\r\n"),
                      std::string::npos)
                << box.atBox.profileFile;
        }
        std::string expectedLog;
        for (size_t i = 0; i < users.size(); ++i)
            expectedLog += "brenvik.exe|0|1\r\n"; // SW_HIDE, through STARTF_USESHOWWINDOW
        EXPECT_EQ(ReadFileBytes(layout.companionLog), expectedLog);
        if (!users.empty()) {
            ExpectIdentity(TakeSnapshot(layout).identity, users.back());
            for (int i = 0; i < 6; ++i)
                ExpectSeenBy64BitPrograms(IdentityKeys[i], IdentityNames[i]);
            ExpectProfileWritten(users.back());
        }
        ExpectStartPageSet();
        ExpectOthersKept();
    }

    Layout layout;
};

// The check above means something only if the 64-bit view is another view: where the two
// differ by design, in the machine's program folders, they must differ here too.
TEST(AcctapplyWow64, The64BitViewIsTheOneOf64BitPrograms) {
    if (!RunsUnderWow64())
        GTEST_SKIP() << "a 32-bit Windows: the registry has one view";
    const char key[] = "Software\\Microsoft\\Windows\\CurrentVersion";
    RegValue ours = ReadRegValueUnder(HKEY_LOCAL_MACHINE, key, "ProgramFilesDir", 0);
    RegValue theirs =
        ReadRegValueUnder(HKEY_LOCAL_MACHINE, key, "ProgramFilesDir", KEY_WOW64_64KEY);
    ASSERT_TRUE(ours.found);
    ASSERT_TRUE(theirs.found);
    EXPECT_NE(ours.data, theirs.data);
}

struct FileCase {
    const char *what;
    std::string content;
    std::vector<std::string> users; // the user names applied, in order
};
void PrintTo(const FileCase &c, std::ostream *out) {
    *out << c.what;
}

std::string Junk() {
    std::string junk;
    for (int round = 0; round < 64; ++round)
        for (int byte = 0; byte < 256; ++byte)
            if (((byte * 37 + round) & 0xFF) != 0x1A) // Ctrl-Z would end the file
                junk += static_cast<char>((byte * 37 + round) & 0xFF);
    return junk;
}

const FileCase FileCases[] = {
    {"TypicalFile",
     "email=max.muster@example.net\r\ndns-server=192.0.2.53\r\nsmtp-server=mail.example.net\r\n"
     "username=max.muster\r\npop3-server=pop.example.net\r\npopname=max.muster\r\n",
     {"max.muster"}},
    {"UpperCaseKey", "USERNAME=Max\n", {"Max"}},
    {"MixedCaseKey", "UserName=Max\n", {"Max"}},
    {"BlankBeforeKey", " username=Max\n", {}},
    {"BlankInsideKey", "user name=Max\n", {}},
    {"OtherKeysOnly", "email=a@b.example\npopname=x\nnntp-server=n\n", {}},
    {"EmptyUserName", "username=\n", {""}},
    {"TrailingBlanksKept", "username=Max Muster  \n", {"Max Muster  "}},
    {"LastLineWithoutEnd", "email=x\nusername=Max", {"Max"}},
    {"CtrlZEndsTheFile", "username=before\n\x1Ausername=after\n", {"before"}},
    // Without LFs the file is one line, and it begins with another key.
    {"CrOnlyLineEnds", "email=x\rusername=bob\rpopname=x\r", {}},
    {"TwoUserNames", "username=first\nemail=x\nusername=second\n", {"first", "second"}},
    {"EmptyFile", "", {}},
    {"BinaryJunkWithNuls", Junk() + "\nusername=after-junk\n", {"after-junk"}},
    {"KeyAtTheStartOfASecondPiece", std::string(255, 'x') + "username=tail\n", {"tail"}},
    {"OneMegabyteLine", std::string(1 << 20, 'x') + "\nusername=after\n", {"after"}},
    // The longest user name a piece can carry: its address would not fit, so the two
    // e-mail values keep what they had; the four user-name values are written.
    {"LongestUserName", "username=" + std::string(246, 'u') + "\n", {std::string(246, 'u')}},
    {"LongestUserNameWithAddress",
     "username=" + std::string(TextMaxLength - 1 - MailDomain.size(), 'a') + "\n",
     {std::string(TextMaxLength - 1 - MailDomain.size(), 'a')}},
    {"AddressOneCharacterTooLong",
     "username=" + std::string(TextMaxLength - MailDomain.size(), 'b') + "\n",
     {std::string(TextMaxLength - MailDomain.size(), 'b')}},
};

class AccountFiles : public AcctapplyRun, public testing::WithParamInterface<FileCase> {};

TEST_P(AccountFiles, AppliesEachUserNameLine) {
    const FileCase &c = GetParam();
    RunResult run = RunApplier(layout, AccountFile(c.content));
    ExpectApplied(run, c.users);
    if (c.users.empty())
        ExpectNothingApplied(run);
}

INSTANTIATE_TEST_SUITE_P(Acctapply, AccountFiles, testing::ValuesIn(FileCases),
                         [](const testing::TestParamInfo<FileCase> &row) {
                             return std::string(row.param.what);
                         });

TEST_F(AcctapplyRun, NoArgumentSetsTheStartPageAndSaysNoFile) {
    RunResult run = RunApplier(layout, "");
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].wideCaption, L"error");
    EXPECT_EQ(run.boxes[0].wideText, L"no file");
    ExpectStartPageSet();
    ExpectNothingApplied(run);
    ExpectOthersKept();
}

TEST_F(AcctapplyRun, FileThatCannotBeOpenedSaysNoFile) {
    CreateDirectoryA((layout.root + "\\folder.txt").c_str(), nullptr);
    const std::string tails[] = {
        layout.root + "\\missing.txt",
        layout.root + "\\folder.txt",
        "\"" + layout.root + "\\missing.txt\"",
        "\"\"",
    };
    for (const std::string &tail : tails) {
        SCOPED_TRACE(Utf8OfAnsi(tail));
        RunResult run = RunApplier(layout, tail);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 0u);
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].wideCaption, L"error");
        EXPECT_EQ(run.boxes[0].wideText, L"no file");
        ExpectNothingApplied(run);
    }
    ExpectStartPageSet();
    ExpectOthersKept();
}

TEST_F(AcctapplyRun, NamesWithBlanks) {
    const struct {
        const char *before, *after; // around the file's full name in the tail
    } forms[] = {
        {"\"", "\""},          // quoted
        {"", ""},              // unquoted: the whole tail is the name
        {"\"", "\" and more"}, // quoted: what follows the closing quote is not the name
        {"", "  "},            // unquoted with trailing blanks, which the platform drops
    };
    for (const auto &form : forms) {
        std::string folder = layout.root + "\\Max M";
        CreateDirectoryA(folder.c_str(), nullptr);
        std::string file = folder + "\\account file.txt";
        WriteFileBytes(file, "username=Max M\n");
        SCOPED_TRACE(Utf8OfAnsi(form.before + file + form.after));
        ExpectApplied(RunApplier(layout, form.before + file + form.after), {"Max M"});
        TearDown();
        SetUp();
    }
}

// CR-only line ends with the user name first: the CRs are part of the name. The registry
// takes it as it is; in the profile file a CR would start new lines, here a section and a
// key that would overwrite another one, so the name stays out of it.
TEST_F(AcctapplyRun, UserNameWithCrsStaysOutOfTheProfile) {
    const std::string user = "bob\r[Other]\rKeep=overwritten\r";
    RunResult run = RunApplier(layout, AccountFile("username=" + user));
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].wideText, Confirmation);
    ExpectIdentity(TakeSnapshot(layout).identity, user);
    EXPECT_EQ(ProfileString(ProfileFile(), "Connection Manager", "UserName"), OldUser);
    EXPECT_EQ(ProfileString(ProfileFile(), "Connection Manager", "RememberPassword"), "");
    EXPECT_EQ(ProfileString(ServiceFile(), "Connect Actions", "1"), "iexplore.exe");
    EXPECT_EQ(ReadFileBytes(ProfileFile()).find('\r' + std::string("[Other]")), std::string::npos);
    ExpectOthersKept();
}

TEST_F(AcctapplyRun, ProfileFileNotWritable) {
    DeleteFileA(ProfileFile().c_str());
    ASSERT_TRUE(CreateDirectoryA(ProfileFile().c_str(), nullptr));
    RunResult run = RunApplier(layout, AccountFile("username=max\n"));
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].wideText, Confirmation);
    ExpectIdentity(TakeSnapshot(layout).identity, "max");
    EXPECT_EQ(ProfileString(ServiceFile(), "Connect Actions", "1"), "iexplore.exe");
    EXPECT_EQ(ProfileString(ServiceFile(), "Connect Actions", "0"), "dialer.exe");
    ExpectStartPageSet();
}

class AcctapplyWithoutCompanion : public AcctapplyRun {
    bool WithCompanion() const override { return false; }
};

TEST_F(AcctapplyWithoutCompanion, StillConfirmsAndWritesTheProfile) {
    RunResult run = RunApplier(layout, AccountFile("username=alone\n"));
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].wideCaption, L"Info");
    EXPECT_EQ(run.boxes[0].wideText, Confirmation);
    ExpectIdentity(TakeSnapshot(layout).identity, "alone");
    ExpectProfileWritten("alone");
    ExpectOthersKept();
}

// A drive letter that names folder for this user's programs, as `subst` makes one; "" when
// no letter is free or the platform refuses.
std::string DriveFor(const std::string &folder) {
    const DWORD used = GetLogicalDrives();
    for (char letter = 'Y'; letter >= 'D'; --letter) {
        const char drive[] = {letter, ':', '\0'};
        if (!(used & (1u << (letter - 'A'))) && DefineDosDeviceA(0, drive, folder.c_str()))
            return drive;
    }
    return std::string();
}

void RemoveDrive(const std::string &drive, const std::string &folder) {
    DefineDosDeviceA(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, drive.c_str(),
                     folder.c_str());
}

// The program and the companion copied into a drive's root.
bool CopyIntoRoot(const Layout &layout, const std::string &drive) {
    return CopyFileA(layout.program.c_str(), (drive + "\\acctapply.exe").c_str(), FALSE) &&
           CopyFileA((layout.app + "\\brenvik.exe").c_str(), (drive + "\\brenvik.exe").c_str(),
                     FALSE);
}

// The program in a drive's root: its working folder is the bare drive, that is the drive's
// current folder, so the profile files are found from the folder it was started in, on that
// drive. The drive is the layout's root under a letter of its own (no administrator rights
// needed), or C:\\ where the platform opens no files through such a letter (Wine).
TEST_F(AcctapplyRun, ProgramInADriveRoot) {
    std::string drive = DriveFor(layout.root);
    std::string startFolder = drive + "\\isp\\app";
    if (drive.empty() || !CopyIntoRoot(layout, drive)) {
        if (!drive.empty())
            RemoveDrive(drive, layout.root);
        drive = "C:";
        startFolder = layout.app;
        if (!CopyIntoRoot(layout, drive)) {
            const DWORD error = GetLastError();
            if (error == ERROR_ACCESS_DENIED)
                GTEST_SKIP() << "neither a drive letter of its own nor C:\\ takes the program";
            FAIL() << "cannot copy the program into C:\\ (error " << error << ")";
        }
    }
    Layout rooted = layout;
    rooted.program = drive + "\\acctapply.exe";
    rooted.companionLog = drive + "\\brenvik.log";
    DeleteFileA(rooted.companionLog.c_str());

    RunResult run = RunApplier(rooted, AccountFile("username=rooted\n"), startFolder);
    const std::string log = ReadFileBytes(rooted.companionLog);
    if (drive == "C:") {
        DeleteFileA(rooted.program.c_str());
        DeleteFileA("C:\\brenvik.exe");
        DeleteFileA(rooted.companionLog.c_str());
    } else {
        RemoveDrive(drive, layout.root); // the files lie in the layout
    }

    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].wideText, Confirmation);
    EXPECT_EQ(log, "brenvik.exe|0|1\r\n");
    ExpectIdentity(TakeSnapshot(layout).identity, "rooted");
    ExpectProfileWritten("rooted");
    ExpectOthersKept();
}

} // namespace
