// acctapply.exe run for real: the account file in, the registry, profile files, companion
// start and message boxes out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "applier_logic.h"
#include "applier_run.h"
#include "code_page.h"
#include "path_text.h"
#include "whole_file.h"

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

// ...as applying the user name leaves them.
void ExpectIdentity(const RegValue (&identity)[6], const std::string &user) {
    ExpectIdentity(identity, user, AddressOf(user));
}

// A user name whose address would exceed 255 characters is refused whole: its line writes
// nothing, starts nothing and shows no box.
bool AddressFits(const std::string &user) {
    return AddressOf(user).size() <= TextMaxLength;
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

    // The whole effect of the user names of a file's lines, in order: each one whose address
    // fits applied, the last of them staying; the others leave no trace.
    void ExpectApplied(const RunResult &run, const std::vector<std::string> &lines) {
        std::vector<std::string> users;
        for (const std::string &user : lines)
            if (AddressFits(user))
                users.push_back(user);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 0u);
        if (users.empty())
            ExpectNothingApplied(run);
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
    std::vector<std::string> users; // the user names of its "username=" lines, in order
};
void PrintTo(const FileCase &c, std::ostream *out) {
    *out << c.what;
}

// The longest user name that a line carries: the reader hands its lines on in pieces of 255
// characters, "username=" among them.
constexpr size_t LongestCarriedUserName = TextMaxLength - (sizeof "username=" - 1);
// The longest user name whose address fits beside the provider's domain, and the shortest
// whose address does not (longer than a line carries where the domain has 8 characters or
// fewer).
const size_t LongestWithAddress =
    std::min(LongestCarriedUserName, TextMaxLength - 1 - MailDomain.size());
const size_t ShortestWithoutAddress = TextMaxLength - MailDomain.size();

// A file of one "username=" line for each of users.
FileCase UserNameLines(const char *what, const std::vector<std::string> &users) {
    std::string content;
    for (const std::string &user : users)
        content += "username=" + user + "\n";
    return {what, content, users};
}

// What only a run of the program shows: an ordinary file, two user names one after the
// other (a box, a companion start and the registry values each, the profile the last one's),
// a file that opens but holds no line (no box, the start page still set), and the registry's
// and the address's limits with the provider's domain: a user name whose address does not fit
// is refused whole, and the line after it is still applied. How the reader takes the file's
// bytes apart is the unit table's (read_account_file_test.cpp, account_file_test.cpp).
const FileCase FileCases[] = {
    {"TypicalFile",
     "email=max.muster@example.net\r\ndns-server=192.0.2.53\r\nsmtp-server=mail.example.net\r\n"
     "username=max.muster\r\npop3-server=pop.example.net\r\npopname=max.muster\r\n",
     {"max.muster"}},
    {"TwoUserNames", "username=first\nemail=x\nusername=second\n", {"first", "second"}},
    {"EmptyFile", "", {}},
    // Applied where the domain has 8 characters or fewer, else refused.
    UserNameLines("LongestUserName", {std::string(LongestCarriedUserName, 'u')}),
    UserNameLines("LongestUserNameWithAddress", {std::string(LongestWithAddress, 'a')}),
    UserNameLines("AddressOneCharacterTooLong", {std::string(ShortestWithoutAddress, 'b')}),
    UserNameLines("RefusedLineBetweenTwo",
                  {"first", std::string(ShortestWithoutAddress, 'b'), "third"}),
};

class AccountFiles : public AcctapplyRun, public testing::WithParamInterface<FileCase> {};

TEST_P(AccountFiles, AppliesEachUserNameLine) {
    const FileCase &c = GetParam();
    for (const std::string &user : c.users) {
        if (user.size() > LongestCarriedUserName)
            GTEST_SKIP() << "beside the mail domain " << MailDomain << " (" << MailDomain.size()
                         << " characters) the address of every user name "
                         << "that a line carries fits";
    }
    RunResult run = RunApplier(layout, AccountFile(c.content));
    ExpectApplied(run, c.users);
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

// Where the kit's runner asks for it (ISP_TOOLS_KIT_UNDO_FILE names a file whose lines it
// undoes when it restores), what the test makes outside its temp folder is recorded, and on
// disk, before it is made: a run killed before the test undoes it leaves it to the runner,
// not to the next logoff or for good. Without the variable the tests run only in the
// project's throwaway Wine prefix.
bool RecordForUndo(const std::string &line) {
    wchar_t undoFile[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"ISP_TOOLS_KIT_UNDO_FILE", undoFile, MAX_PATH);
    if (length == 0)
        return true;
    if (length >= MAX_PATH)
        return false;
    HANDLE file = CreateFileW(undoFile, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool recorded =
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
        written == line.size() && FlushFileBuffers(file);
    CloseHandle(file);
    return recorded;
}

// A drive letter, before it is defined for target.
bool RecordLetterForUndo(const std::wstring &drive, const std::wstring &target) {
    return RecordForUndo("dosdevice\t" + Narrow(drive) + "\t" + Narrow(target) + "\n");
}

// A copy of source about to be made at path: the runner removes it only while it is still a
// file of these bytes.
bool RecordCopyForUndo(const std::string &source, const std::string &path) {
    std::string bytes;
    if (!ReadWholeFile(FromAnsi(source), &bytes))
        return false;
    const std::string digest = Sha256Hex(bytes);
    return !digest.empty() &&
           RecordForUndo("file\t" + Narrow(FromAnsi(path)) + "\t" + digest + "\n");
}

// A drive letter of the test's own that names folder for this user's programs, as `subst`
// makes one; "" when no letter is free, it cannot be recorded or the platform refuses.
// *target: what it was defined with, as QueryDosDeviceW gives it back (the NT form of folder).
std::string DefineDriveFor(const std::string &folder, std::wstring *target) {
    *target = L"\\??\\" + FromAnsi(folder);
    const DWORD used = GetLogicalDrives();
    for (wchar_t letter = L'Y'; letter >= L'D'; --letter) {
        const wchar_t drive[] = {letter, L':', L'\0'};
        wchar_t defined[MAX_PATH];
        if ((used & (1u << (letter - L'A'))) || QueryDosDeviceW(drive, defined, MAX_PATH) != 0)
            continue;
        if (!RecordLetterForUndo(drive, *target))
            return std::string();
        if (DefineDosDeviceW(DDD_RAW_TARGET_PATH, drive, target->c_str()))
            return std::string{static_cast<char>(letter), ':'};
        return std::string();
    }
    return std::string();
}

// True when the letter is gone afterwards.
bool RemoveDrive(const std::string &drive, const std::wstring &target) {
    const std::wstring letter = Widen(drive);
    DefineDosDeviceW(DDD_RAW_TARGET_PATH | DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE,
                     letter.c_str(), target.c_str());
    wchar_t defined[MAX_PATH];
    return QueryDosDeviceW(letter.c_str(), defined, MAX_PATH) == 0;
}

// Every file that the case makes in a drive's root: the program, the companion and its log,
// and the two profile files.
const char *const RootFiles[] = {"acctapply.exe", "brenvik.exe", "brenvik.log", "ondrel.cms",
                                 "ondrel.cmp"};

// The files that the program under test writes into a drive's root: its companion's log and
// the two profile files.
const char *const WrittenRootFiles[] = {"brenvik.log", "ondrel.cms", "ondrel.cmp"};

// Each made empty where none is, for the kit's runner to remove also after the program has
// written into it: recorded by its bytes before it is made and by its identity on the volume
// once it is there. An empty profile file or log is what the program finds of none.
bool MakeRecordedEmptyFiles(const std::string &drive) {
    std::vector<std::string> made;
    bool recorded = true;
    for (const char *name : WrittenRootFiles) {
        const std::string path = drive + "\\" + name;
        HANDLE file = INVALID_HANDLE_VALUE;
        if (RecordForUndo("file\t" + Narrow(FromAnsi(path)) + "\t" + Sha256Hex("") + "\n"))
            file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            recorded = false;
            break;
        }
        made.push_back(path);
        const std::string identity = FileIdentity(file);
        CloseHandle(file);
        recorded = !identity.empty() &&
                   RecordForUndo("made\t" + Narrow(FromAnsi(path)) + "\t" + identity + "\n");
        if (!recorded)
            break;
    }
    if (!recorded) // only what it made here goes again
        for (const std::string &path : made)
            DeleteFileA(path.c_str());
    return recorded;
}

void RemoveRootFiles(const std::string &drive) {
    for (const char *name : RootFiles)
        DeleteFileA((drive + "\\" + name).c_str());
}

// The program and the companion copied into a drive's root where none of the case's files is
// there yet, so that none but its own is ever changed or removed. "" when they are in place,
// else why not, with nothing left behind. A drive outside the test's own folders (record)
// has each copy recorded for the kit's runner before it is made.
std::string CopyIntoRoot(const Layout &layout, const std::string &drive, bool record) {
    for (const char *name : RootFiles) {
        if (GetFileAttributesA((drive + "\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES)
            return drive + "\\" + name + " is there already, and not the test's to change";
    }
    const std::string program = drive + "\\acctapply.exe";
    const std::string companion = layout.app + "\\brenvik.exe";
    if (record && (!RecordCopyForUndo(layout.program, program) ||
                   !RecordCopyForUndo(companion, drive + "\\brenvik.exe")))
        return "cannot record the copies into " + drive + "\\ for the kit's runner to undo";
    if (!CopyFileA(layout.program.c_str(), program.c_str(), TRUE))
        return "cannot copy the program into " + drive + "\\ (error " +
               std::to_string(GetLastError()) + ")";
    if (!CopyFileA(companion.c_str(), (drive + "\\brenvik.exe").c_str(), TRUE)) {
        const DWORD error = GetLastError();
        DeleteFileA(program.c_str());
        return "cannot copy the companion into " + drive + "\\ (error " + std::to_string(error) +
               ")";
    }
    if (record && !MakeRecordedEmptyFiles(drive)) {
        const DWORD error = GetLastError();
        DeleteFileA(program.c_str());
        DeleteFileA((drive + "\\brenvik.exe").c_str());
        return "cannot make the files that acctapply writes into " + drive + "\\ (error " +
               std::to_string(error) + ")";
    }
    return std::string();
}

// The program in a drive's root, started from another folder of that drive: its folder is the
// root itself, so the profile files are the root's (".\" and "..\" of a root are the root),
// never those of the folder it was started from, which the bare drive would name. The drive is
// the layout's root under a letter of the test's own (no administrator rights needed), or, where
// the platform opens no files through such a letter (Wine), the root of C: if the layout is on C:.
TEST_F(AcctapplyRun, ProgramInADriveRoot) {
    std::wstring target;
    std::string drive = DefineDriveFor(layout.root, &target);
    bool ownLetter = !drive.empty() && CopyIntoRoot(layout, drive, false).empty();
    if (!drive.empty() && !ownLetter) {
        EXPECT_TRUE(RemoveDrive(drive, target)) << drive << " is still defined";
    }
    std::string rootFolder = layout.root; // the folder that the drive's root is
    if (!ownLetter) {
        if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, layout.root.c_str(), 2, "C:", 2) !=
            CSTR_EQUAL)
            GTEST_SKIP() << "no drive letter of the test's own, and " << layout.root
                         << " is not on C:";
        drive = rootFolder = "C:";
        const std::string whyNot = CopyIntoRoot(layout, drive, true);
        if (!whyNot.empty())
            GTEST_SKIP() << "no drive letter of the test's own, and " << whyNot;
    }
    // The same folders seen through the drive and as they are.
    const std::string startOnDrive = drive + layout.root.substr(rootFolder.size()) + "\\start";
    const std::string start = layout.root + "\\start";
    CreateDirectoryA(start.c_str(), nullptr);
    CreateDirectoryA((start + "\\here").c_str(), nullptr);
    Layout rooted = layout;
    rooted.program = drive + "\\acctapply.exe";
    rooted.companionLog = drive + "\\brenvik.log";

    RunResult run = RunApplier(rooted, AccountFile("username=rooted\n"), startOnDrive + "\\here");
    const std::string log = ReadFileBytes(rootFolder + "\\brenvik.log");
    const std::string serviceFile = ReadFileBytes(rootFolder + "\\ondrel.cms");
    const std::string profileFile = ReadFileBytes(rootFolder + "\\ondrel.cmp");
    if (ownLetter) {
        EXPECT_TRUE(RemoveDrive(drive, target)) << drive << " is still defined";
    } else {
        RemoveRootFiles(drive);
    }

    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].wideText, Confirmation);
    EXPECT_EQ(log, "brenvik.exe|0|1\r\n");
    ExpectIdentity(TakeSnapshot(layout).identity, "rooted");
    EXPECT_NE(serviceFile.find("\n1=iexplore.exe\r\n"), std::string::npos) << serviceFile;
    EXPECT_NE(profileFile.find("\nUserName=rooted\r\n"), std::string::npos) << profileFile;
    EXPECT_NE(profileFile.find("\nRememberPassword=\r\n"), std::string::npos) << profileFile;
    for (const std::string &other : {start + "\\here\\ondrel.cms", start + "\\here\\ondrel.cmp",
                                     start + "\\ondrel.cms", start + "\\ondrel.cmp"})
        EXPECT_EQ(GetFileAttributesA(other.c_str()), INVALID_FILE_ATTRIBUTES) << other;
    EXPECT_EQ(ReadFileBytes(ServiceFile()), SeededServiceFile);
    EXPECT_EQ(ReadFileBytes(ProfileFile()), SeededProfileFile);
    ExpectOthersKept();
}

// Whatever of the case's files stands in C:\ already, the case takes none of C:\ and changes
// nothing there: each is made here as someone else's file would be, and is found as it was.
TEST_F(AcctapplyRun, DriveRootCaseLeavesFilesThatAreThereAlone) {
    for (const char *name : RootFiles) {
        if (GetFileAttributesA((std::string("C:\\") + name).c_str()) != INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "C:\\" << name << " is there already";
    }
    for (const char *name : RootFiles) {
        SCOPED_TRACE(name);
        const std::string theirs = std::string("C:\\") + name;
        const std::string bytes = "someone else's";
        ASSERT_TRUE(
            RecordForUndo("file\t" + Narrow(FromAnsi(theirs)) + "\t" + Sha256Hex(bytes) + "\n"))
            << "cannot record " << theirs << " for the kit's runner to undo";
        HANDLE made =
            CreateFileA(theirs.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (made == INVALID_HANDLE_VALUE)
            GTEST_SKIP() << "C:\\ takes no file of this user's (error " << GetLastError() << ")";
        DWORD written = 0;
        WriteFile(made, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(made);

        const std::string whyNot = CopyIntoRoot(layout, "C:", true);
        EXPECT_NE(whyNot.find(theirs), std::string::npos) << whyNot;
        EXPECT_TRUE(ReadFileBytes(theirs) == "someone else's") << theirs << " was changed";
        for (const char *other : RootFiles) {
            const std::string path = std::string("C:\\") + other;
            if (other != name) {
                EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
            }
        }
        DeleteFileA(theirs.c_str());
    }
}

} // namespace
