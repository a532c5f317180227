// The runner's pure pieces: counting GoogleTest's XML results, and the saved state's file.
#include <gtest/gtest.h>

#include "journal.h"
#include "long_path.h"
#include "registry_state.h"
#include "release_check.h"
#include "results_xml.h"
#include "test_programs.h"
#include "undo_file.h"

namespace {

struct XmlCase {
    const char *what;
    const char *xml;
    ResultCounts expected;
};

const XmlCase XmlCases[] = {
    {"a passed case, written as an empty element",
     "<testsuites><testsuite><testcase name=\"a\" status=\"run\" result=\"completed\"/>"
     "</testsuite></testsuites>",
     {true, 1, 0, 0}},
    {"a failed case among passed ones",
     "<testsuites><testsuite>"
     "<testcase name=\"a\" status=\"run\" result=\"completed\"/>"
     "<testcase name=\"b\" status=\"run\" result=\"completed\">"
     "<failure message=\"x\"><![CDATA[y]]></failure></testcase>"
     "<testcase name=\"c\" status=\"run\" result=\"completed\"></testcase>"
     "</testsuite></testsuites>",
     {true, 2, 1, 0}},
    {"a skipped case with its reason, and a disabled one",
     "<testsuites><testsuite>"
     "<testcase name=\"a\" status=\"run\" result=\"skipped\"><skipped message=\"no screen\"/>"
     "</testcase><testcase name=\"DISABLED_b\" status=\"notrun\" result=\"suppressed\"/>"
     "</testsuite></testsuites>",
     {true, 0, 0, 2}},
    {"a case named like an element is still one case",
     "<testsuites><testsuite><testcase name=\"&lt;failure\" status=\"run\"/>"
     "</testsuite></testsuites>",
     {true, 1, 0, 0}},
    {"a document cut off in a case",
     "<testsuites><testsuite><testcase name=\"a\" status=\"run\">",
     {false, 0, 0, 0}},
    {"no document at all", "", {false, 0, 0, 0}},
};

TEST(KitResultCounting, CountsEachCaseByItsOutcome) {
    for (const XmlCase &c : XmlCases) {
        SCOPED_TRACE(c.what);
        const ResultCounts counts = CountResults(c.xml);
        EXPECT_EQ(counts.parsed, c.expected.parsed);
        if (c.expected.parsed) {
            EXPECT_EQ(counts.passed, c.expected.passed);
            EXPECT_EQ(counts.failed, c.expected.failed);
            EXPECT_EQ(counts.skipped, c.expected.skipped);
        }
    }
}

TEST(KitJournal, GivesBackEveryRecordExactly) {
    SavedState saved;
    saved.records = {
        {TreeRoot, false, 0, L"Software\\AcctapplyTests", L"Software\\AcctapplyTests", {}},
        {TreeRoot, true, 0, L"Software\\Microsoft\\Outlook Express", L"", {}},
        {TreeKey, true, 0, L"Software\\Microsoft\\Outlook Express", L"", {}},
        {TreeValue, true, REG_SZ, L"Software\\Microsoft\\Outlook Express", L"", {"\0", 1}},
        {TreeValue,
         true,
         REG_BINARY,
         L"Software\\Microsoft\\Outlook Express",
         L"\u0421\u0435\u0440 \u0433\u0435\u0439",
         {"\x00\xff\n \x7f", 5}},
        {TreeValue, true, REG_SZ, L"Software\\Microsoft\\Outlook Express", L"no NUL", {"A\0B", 3}},
        {TreeValue, true, 0xFFFFFFFFu, L"Software\\x", L"odd type", {}},
        {LinkKey,
         true,
         REG_LINK,
         L"Software\\Microsoft\\Outlook Express\\Linked",
         L"",
         {"\\\0R\0", 4}},
        {ValuesKey, true, 0, L"Software\\Microsoft\\Internet Explorer\\Main", L"", {}},
        {NamedValue, false, 0, L"Software\\Microsoft\\Internet Explorer\\Main", L"Start Page", {}},
    };
    const JournalHeader header{133000000000000000ull, L"S-1-5-21-1-2-3-1001", L"T\u00c9ST-PC",
                               L"1.2.3.4", L"C:\\T\u00e9mp\\isp-tools-testkit-12-0"};
    SavedState read;
    JournalHeader readHeader{};
    ASSERT_TRUE(ParseJournal(FormatJournal(header, saved), &readHeader, &read));
    EXPECT_EQ(readHeader.madeAt, header.madeAt);
    EXPECT_EQ(readHeader.user, header.user);
    EXPECT_EQ(readHeader.machine, header.machine);
    EXPECT_EQ(readHeader.kit, header.kit);
    EXPECT_EQ(readHeader.temp, header.temp);
    ASSERT_EQ(read.records.size(), saved.records.size());
    for (size_t i = 0; i < saved.records.size(); ++i) {
        SCOPED_TRACE(i);
        const RegRecord &a = saved.records[i], &b = read.records[i];
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.found, b.found);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.key, b.key);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.data, b.data);
    }
}

// A journal that is not whole is refused, so that the runner never restores half a state.
TEST(KitJournal, RefusesWhatIsNotAWholeJournal) {
    SavedState one;
    one.records = {{NamedValue, true, REG_SZ, L"Software\\k", L"v", {"x\0", 2}}};
    const JournalHeader header{1, L"S-1-5-18", L"PC", L"1.0", L""};
    const std::string good = FormatJournal(header, one);
    const size_t recordStart = good.find("\nN ") + 1;
    const std::string damaged[] = {
        "",
        good.substr(0, good.size() - 1),   // no newline after the closing line
        good.substr(0, good.rfind("end")), // no closing line
        "isp-tools test kit journal 1" + good.substr(good.find('\n')),
        good.substr(0, good.find("made ")) + good.substr(good.find("user ")), // no time
        good.substr(0, good.find("made ")) + "made 12x\n" + good.substr(good.find("user ")),
        good.substr(0, recordStart) + "X" + good.substr(recordStart + 1), // unknown kind
        good.substr(0, good.rfind(" 7800\n")) + " 780\nend\n",            // odd hex digits
        good.substr(0, good.rfind(" 7800\n")) + " 78zz\nend\n",           // not hex
        good.substr(0, good.rfind(" 7800\n")) + "\nend\n",                // a field short
    };
    SavedState read;
    JournalHeader readHeader{};
    ASSERT_TRUE(ParseJournal(good, &readHeader, &read));
    for (const std::string &text : damaged) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseJournal(text, &readHeader, &read));
    }
}

TEST(KitJournal, BelongsOnlyToTheUserMachineAndKitThatMadeIt) {
    const JournalHeader mine{1, L"S-1-5-21-1-2-3-1001", L"PC", L"1.0", L""};
    EXPECT_EQ(IdentityDifference(mine, mine), L"");
    JournalHeader other = mine;
    other.user = L"S-1-5-21-1-2-3-1002";
    EXPECT_NE(IdentityDifference(other, mine).find(L"another user"), std::wstring::npos);
    other = mine;
    other.machine = L"OTHER-PC";
    EXPECT_NE(IdentityDifference(other, mine).find(L"another machine"), std::wstring::npos);
    other = mine;
    other.kit = L"0.9";
    EXPECT_NE(IdentityDifference(other, mine).find(L"another version"), std::wstring::npos);
}

TEST(KitJournal, NamesAJournalOfAnHourOrMoreAsOld) {
    constexpr unsigned long long Minute = 600000000ull;
    bool old = true;
    EXPECT_EQ(DescribeAge(100 * Minute, 105 * Minute, &old), L"5 minutes ago");
    EXPECT_FALSE(old);
    EXPECT_EQ(DescribeAge(0, 60 * Minute, &old), L"1 hour ago");
    EXPECT_TRUE(old);
    EXPECT_EQ(DescribeAge(0, 7 * 24 * 60 * Minute + 3, &old), L"7 days ago");
    EXPECT_TRUE(old);
}

TEST(KitJournal, RemovesOnlyAFreshTempFolderOfItsOwnName) {
    const std::wstring base = L"C:\\Users\\\u0141ukasz\\AppData\\Local\\Temp\\";
    EXPECT_TRUE(IsKitTempFolder(base + L"isp-tools-testkit-1234-0", base));
    EXPECT_TRUE(IsKitTempFolder(base + L"ISP-TOOLS-TESTKIT-1-99", base));
    const std::wstring refused[] = {
        L"",
        base,
        base + L"isp-tools-testkit-",
        base + L"isp-tools-testkit-12",
        base + L"isp-tools-testkit-12-",
        base + L"isp-tools-testkit-1-2\\..\\..",
        base + L"isp-tools-testkit-1-2\\x",
        base + L"isp-tools-testkit-x-2",
        L"C:\\Users\\isp-tools-testkit-1-2",
        L"C:\\Users\\\u0141ukasz\\isp-tools-testkit-1-2",
    };
    for (const std::wstring &folder : refused) {
        SCOPED_TRACE(testing::PrintToString(folder));
        EXPECT_FALSE(IsKitTempFolder(folder, base));
    }
}

// A saved state as SaveTouchedRegistry makes it: every touched key, the browser's key with
// its two values, one mail account, and Software\AcctapplyTests missing.
const wchar_t OutlookExpress[] = L"Software\\Microsoft\\Outlook Express";
const wchar_t AccountManager[] = L"Software\\Microsoft\\Internet Account Manager";
const wchar_t Browser[] = L"Software\\Microsoft\\Internet Explorer\\Main";
const wchar_t OwnKeys[] = L"Software\\AcctapplyTests";
const wchar_t Desktops[] = L"Software\\Wine\\Explorer\\Desktops";

std::string Utf16(const std::wstring &text) {
    std::string bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8 & 0xFF));
    }
    return bytes + std::string(2, '\0');
}

SavedState SeededState() {
    const std::wstring account = std::wstring(AccountManager) + L"\\Accounts\\00000001";
    SavedState state;
    state.records = {
        {TreeRoot, true, 0, OutlookExpress, L"", {}},
        {TreeKey, true, 0, OutlookExpress, L"", {}},
        {TreeValue, true, REG_SZ, OutlookExpress, L"UserName", Utf16(L"Seed K\u00e4ufer")},
        {TreeRoot, true, 0, AccountManager, L"", {}},
        {TreeKey, true, 0, AccountManager, L"", {}},
        {TreeKey, true, 0, std::wstring(AccountManager) + L"\\Accounts", L"", {}},
        {TreeKey, true, 0, account, L"", {}},
        {TreeValue, true, REG_SZ, account, L"POP3 User Name", Utf16(L"seed")},
        {ValuesKey, true, 0, Browser, L"", {}},
        {NamedValue, true, REG_SZ, Browser, L"Start Page", Utf16(L"http://seed/")},
        {NamedValue, false, 0, Browser, L"Search Page", {}},
        {TreeRoot, false, 0, OwnKeys, OwnKeys, {}},
        {TreeRoot, true, 0, Desktops, L"", {}},
        {TreeKey, true, 0, Desktops, L"", {}},
    };
    return state;
}

TEST(KitSavedState, AcceptsWhatTheRunnerSaves) {
    std::wstring problem;
    EXPECT_TRUE(CheckSavedState(SeededState(), &problem)) << testing::PrintToString(problem);
}

// A journal is a file that anyone may have written: each of these would have the restore
// remove or write keys that the tests never touch.
TEST(KitSavedState, RefusesRecordsOutsideTheTouchedKeys) {
    struct Hostile {
        const char *what;
        size_t replaced; // the record of SeededState() that is replaced, or past the end: added
        RegRecord record;
    };
    const Hostile cases[] = {
        {"a tree Software\\Microsoft that did not exist",
         0,
         {TreeRoot, false, 0, L"Software\\Microsoft", L"Software\\Microsoft", {}}},
        {"an empty missing key", 11, {TreeRoot, false, 0, OwnKeys, L"", {}}},
        {"a missing key that is not a part of its key",
         11,
         {TreeRoot, false, 0, OwnKeys, L"Software\\AppEvents", {}}},
        {"a missing key that is a part of a name only",
         11,
         {TreeRoot, false, 0, OwnKeys, L"Software\\Acct", {}}},
        {"a value outside the touched keys",
         99,
         {TreeValue, true, REG_SZ, L"Software\\Classes", L"x", {}}},
        {"a key beside a touched tree",
         99,
         {TreeKey, true, 0, L"Software\\Microsoft\\Outlook Express2", L"", {}}},
        {"a browser value that no test writes",
         99,
         {NamedValue, true, REG_SZ, Browser, L"Window Title", {}}},
        {"a key of a tree that did not exist",
         99,
         {TreeKey, true, 0, std::wstring(OwnKeys) + L"\\x", L"", {}}},
        {"a key name with an empty part",
         99,
         {TreeKey, true, 0, std::wstring(OutlookExpress) + L"\\\\x", L"", {}}},
        {"a touched key named twice", 99, {TreeRoot, true, 0, Desktops, L"", {}}},
        {"a missing key that exists", 11, {TreeRoot, true, 0, OwnKeys, OwnKeys, {}}},
    };
    for (const Hostile &c : cases) {
        SCOPED_TRACE(c.what);
        SavedState state = SeededState();
        if (c.replaced < state.records.size())
            state.records[c.replaced] = c.record;
        else
            state.records.push_back(c.record);
        std::wstring problem;
        EXPECT_FALSE(CheckSavedState(state, &problem));
        EXPECT_FALSE(problem.empty());
    }
    SavedState partial = SeededState();
    partial.records.resize(3); // only the first tree
    std::wstring problem;
    EXPECT_FALSE(CheckSavedState(partial, &problem));
}

bool Has(const std::vector<RegChange> &changes, ChangeKind kind, const std::wstring &key,
         const std::wstring &name = L"") {
    for (const RegChange &change : changes)
        if (change.kind == kind && change.key == key && change.name == name)
            return true;
    return false;
}

TEST(KitRestorePlan, PutsBackOnlyWhatDiffersAndKeepsKeysThatExisted) {
    const SavedState saved = SeededState();
    EXPECT_TRUE(PlanRestore(saved, saved).empty());

    // Since the save: a new account, the seeded account gone, a changed and a new value, the
    // browser's start page changed and its search page written, and the tests' own key made.
    const std::wstring account = std::wstring(AccountManager) + L"\\Accounts\\00000001";
    const std::wstring added = std::wstring(AccountManager) + L"\\Accounts\\00000004";
    SavedState now;
    now.records = {
        {TreeRoot, true, 0, OutlookExpress, L"", {}},
        {TreeKey, true, 0, OutlookExpress, L"", {}},
        {TreeValue, true, REG_SZ, OutlookExpress, L"UserName", Utf16(L"later")},
        {TreeValue, true, REG_DWORD, OutlookExpress, L"New", {"\x2a\0\0\0", 4}},
        {TreeRoot, true, 0, AccountManager, L"", {}},
        {TreeKey, true, 0, AccountManager, L"", {}},
        {TreeKey, true, 0, std::wstring(AccountManager) + L"\\Accounts", L"", {}},
        {TreeKey, true, 0, added, L"", {}},
        {TreeKey, true, 0, added + L"\\Below", L"", {}},
        {ValuesKey, true, 0, Browser, L"", {}},
        {NamedValue, true, REG_SZ, Browser, L"Start Page", Utf16(L"http://tests/")},
        {NamedValue, true, REG_SZ, Browser, L"Search Page", Utf16(L"x")},
        {TreeRoot, true, 0, OwnKeys, L"", {}},
        {TreeKey, true, 0, OwnKeys, L"", {}},
        {TreeRoot, true, 0, Desktops, L"", {}},
        {TreeKey, true, 0, Desktops, L"", {}},
    };
    const std::vector<RegChange> changes = PlanRestore(saved, now);
    EXPECT_TRUE(Has(changes, SetValueChange, OutlookExpress, L"UserName"));
    EXPECT_TRUE(Has(changes, DeleteValueChange, OutlookExpress, L"New"));
    EXPECT_TRUE(Has(changes, DeleteTreeChange, added));
    EXPECT_TRUE(Has(changes, CreateKeyChange, account));
    EXPECT_TRUE(Has(changes, SetValueChange, account, L"POP3 User Name"));
    EXPECT_TRUE(Has(changes, SetValueChange, Browser, L"Start Page"));
    EXPECT_TRUE(Has(changes, DeleteValueChange, Browser, L"Search Page"));
    EXPECT_TRUE(Has(changes, DeleteTreeChange, OwnKeys));
    EXPECT_EQ(changes.size(), 8u); // nothing else: no key that existed goes, nothing is emptied
}

// A missing key that is a part of the touched key, as a hostile journal may name it, removes
// no more than the tests could have made: the keys above go only if nothing is in them.
TEST(KitRestorePlan, RemovesKeysThatDidNotExistOnlyWhereTheTestsMadeThem) {
    SavedState saved = SeededState();
    saved.records[0] = {TreeRoot, false, 0, OutlookExpress, L"Software\\Microsoft", {}};
    saved.records.erase(saved.records.begin() + 1, saved.records.begin() + 3);
    saved.records[6] = {ValuesKey, false, 0, Browser, L"Software\\Microsoft\\Internet Explorer",
                        {}};
    saved.records.erase(saved.records.begin() + 7, saved.records.begin() + 9);
    std::wstring problem;
    ASSERT_TRUE(CheckSavedState(saved, &problem)) << testing::PrintToString(problem);

    SavedState now = SeededState();
    now.records[10] = {NamedValue, true, REG_SZ, Browser, L"Search Page", Utf16(L"x")};
    const std::vector<RegChange> changes = PlanRestore(saved, now);
    EXPECT_TRUE(Has(changes, DeleteTreeChange, OutlookExpress));
    EXPECT_TRUE(Has(changes, RemoveIfEmpty, L"Software\\Microsoft"));
    EXPECT_TRUE(Has(changes, DeleteValueChange, Browser, L"Start Page"));
    EXPECT_TRUE(Has(changes, DeleteValueChange, Browser, L"Search Page"));
    EXPECT_TRUE(Has(changes, RemoveIfEmpty, Browser));
    EXPECT_TRUE(Has(changes, RemoveIfEmpty, L"Software\\Microsoft\\Internet Explorer"));
    for (const RegChange &change : changes) {
        SCOPED_TRACE(testing::PrintToString(change.key));
        EXPECT_FALSE(change.kind == DeleteTreeChange && change.key != OutlookExpress);
        EXPECT_FALSE(change.kind == RemoveIfEmpty && change.key == L"Software");
    }
}

const std::string LinkTarget =
    Utf16(L"\\Registry\\User\\S-1-5-21-1\\Software\\Tester").substr(0, 94);

SavedState SeededStateWithLink() {
    SavedState state = SeededState();
    state.records.insert(state.records.begin() + 3,
                         RegRecord{LinkKey, true, REG_LINK,
                                   std::wstring(OutlookExpress) + L"\\Linked", L"", LinkTarget});
    return state;
}

size_t IndexOf(const std::vector<RegChange> &changes, ChangeKind kind, const std::wstring &key) {
    for (size_t i = 0; i < changes.size(); ++i)
        if (changes[i].kind == kind && changes[i].key == key)
            return i;
    return changes.size();
}

// A link among the touched keys comes back as a link to its saved target; whatever the tests
// made in its place goes first, and nothing is done through a link.
TEST(KitRestorePlan, PutsALinkBackAsALink) {
    const SavedState saved = SeededStateWithLink();
    std::wstring problem;
    ASSERT_TRUE(CheckSavedState(saved, &problem)) << testing::PrintToString(problem);
    EXPECT_TRUE(PlanRestore(saved, saved).empty());
    const std::wstring linked = std::wstring(OutlookExpress) + L"\\Linked";

    SavedState setAside = SeededState(); // the runner took the link out of the tests' way
    std::vector<RegChange> changes = PlanRestore(saved, setAside);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, CreateLinkChange);
    EXPECT_EQ(changes[0].then, LinkTarget);

    SavedState madeThere = SeededState(); // a test made a key of that name
    madeThere.records.insert(madeThere.records.begin() + 3,
                             RegRecord{TreeKey, true, 0, linked, L"", {}});
    changes = PlanRestore(saved, madeThere);
    EXPECT_LT(IndexOf(changes, DeleteTreeChange, linked),
              IndexOf(changes, CreateLinkChange, linked));
    EXPECT_EQ(changes.size(), 2u);

    SavedState otherLink = SeededState(); // a link elsewhere in its place
    otherLink.records.insert(otherLink.records.begin() + 3,
                             RegRecord{LinkKey, true, REG_LINK, linked, L"", Utf16(L"\\x")});
    changes = PlanRestore(saved, otherLink);
    EXPECT_LT(IndexOf(changes, DeleteLinkChange, linked),
              IndexOf(changes, CreateLinkChange, linked));
    EXPECT_EQ(IndexOf(changes, DeleteTreeChange, linked), changes.size());
}

TEST(KitRestorePlan, GoesOnPastWhatCannotBeReadNow) {
    const SavedState saved = SeededState();
    const std::wstring accounts = std::wstring(AccountManager) + L"\\Accounts";
    SavedState now = SeededState();
    now.records[2].data = Utf16(L"later");
    // Accounts and all below it could not be read; the browser's key not at all.
    now.records.erase(now.records.begin() + 5, now.records.begin() + 8);
    now.records.insert(now.records.begin() + 5,
                       RegRecord{UnreadableKey, false, 0, accounts, L"", {}});
    now.records.erase(now.records.begin() + 6, now.records.begin() + 9);
    now.records.push_back(RegRecord{UnreadableKey, false, 0, Browser, L"", {}});
    const std::vector<RegChange> changes = PlanRestore(saved, now);
    EXPECT_TRUE(Has(changes, SetValueChange, OutlookExpress, L"UserName"));
    EXPECT_TRUE(Has(changes, NotReadable, accounts));
    EXPECT_TRUE(Has(changes, NotReadable, Browser));
    for (const RegChange &change : changes) {
        SCOPED_TRACE(testing::PrintToString(change.key));
        if (change.kind != NotReadable) {
            EXPECT_NE(change.key.compare(0, accounts.size(), accounts), 0);
            EXPECT_NE(change.key, Browser);
        }
    }
}

TEST(KitSavedState, RefusesLinksOutOfPlaceAndUnreadableKeys) {
    const std::wstring linked = std::wstring(OutlookExpress) + L"\\Linked";
    const RegRecord refused[] = {
        {LinkKey, true, REG_LINK, std::wstring(OutlookExpress) + L"\\No\\Linked", L"", LinkTarget},
        {LinkKey, true, REG_SZ, linked, L"", LinkTarget},
        {LinkKey, true, REG_LINK, linked, L"", {}},
        {LinkKey, true, REG_LINK, linked, L"", "\\"},
        {LinkKey, true, REG_LINK, linked, L"name", LinkTarget},
        {LinkKey, true, REG_LINK, L"Software\\Classes\\Linked", L"", LinkTarget},
        {UnreadableKey, false, 0, linked, L"", {}},
    };
    for (const RegRecord &record : refused) {
        SCOPED_TRACE(testing::PrintToString(record.key));
        SavedState state = SeededState();
        state.records.push_back(record);
        std::wstring problem;
        EXPECT_FALSE(CheckSavedState(state, &problem));
    }
}

TEST(KitRestorePlan, DescribesKeyValueNowAndThen) {
    const RegChange set{
        SetValueChange, OutlookExpress, L"UserName",     true,
        REG_SZ,         REG_SZ,         Utf16(L"later"), Utf16(L"Seed K\u00e4ufer")};
    EXPECT_EQ(DescribeChange(set),
              L"HKCU\\Software\\Microsoft\\Outlook Express  \"UserName\"  now \"later\", then "
              L"\"Seed K\u00e4ufer\"");
    const RegChange number{SetValueChange,   Browser, L"n", false, 0, REG_DWORD, {},
                           {"\x2a\0\0\0", 4}};
    EXPECT_NE(DescribeChange(number).find(L"now (none), then 42"), std::wstring::npos);
    const RegChange bytes{DeleteValueChange, Browser, L"b", true, REG_BINARY, 0,
                          {"\x00\xff", 2},   {}};
    EXPECT_NE(DescribeChange(bytes).find(L"now [00 ff], then (none)"), std::wstring::npos);
}

TEST(KitUndoFile, TakesOnlyWholeDriveLetterLines) {
    const std::string text = "dosdevice\tQ:\tC:\\Users\\T\xc3\xa9st\\AppData\\Local\\Temp\\x\n"
                             "dosdevice\tr:\t\\??\\C:\\k\r\n"
                             "dosdevice\tQQ:\tC:\\a\n"
                             "dosdevice\t1:\tC:\\a\n"
                             "dosdevice\tQ:\t\n"
                             "dosdevice\tQ:\tC:\\a\tb\n"
                             "dosdevice\tQ:\t\xff\xfe\n"
                             "regkey\tQ:\tC:\\a\n"
                             "dosdevice\tZ:\tC:\\cut";
    const std::vector<DriveLetter> letters = ParseUndoFile(text);
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_EQ(letters[0].drive, L"Q:");
    EXPECT_EQ(letters[0].target, L"C:\\Users\\T\u00e9st\\AppData\\Local\\Temp\\x");
    EXPECT_EQ(letters[1].drive, L"r:");
    EXPECT_EQ(letters[1].target, L"\\??\\C:\\k");
    EXPECT_TRUE(SameDosTarget(L"\\??\\C:\\k", L"C:\\k"));
    EXPECT_TRUE(SameDosTarget(L"C:\\k", L"C:\\k"));
    EXPECT_FALSE(SameDosTarget(L"\\??\\C:\\k2", L"C:\\k"));
}

TEST(KitUndoFile, TakesOnlyFilesOnADriveWithTheirDigestOrIdentity) {
    const std::string digest(64, 'a');
    const std::string text = "file\tC:\\acctapply.exe\t" + digest + "\n" +
                             "file\tC:\\T\xc3\xa9st\\brenvik.exe\t" + digest + "\r\n" +
                             "file\tacctapply.exe\t" + digest + "\n" +           // not full
                             "file\tC:\\a\\..\\x.exe\t" + digest + "\n" +        // a ".." part
                             "file\t\\\\server\\x.exe\t" + digest + "\n" +       // not on a drive
                             "file\tC:\\x.exe\t" + std::string(63, 'a') + "\n" + // digest short
                             "file\tC:\\x.exe\t" + std::string(64, 'A') + "\n" + // not lower case
                             "file\tC:\\x.exe:stream\t" + digest + "\n" +        // a stream
                             "made\tC:\\ondrel.cmp\t0a1b2c3d-00000000000000ff\n" +
                             "made\tC:\\ondrel.cmp\t0a1b2c3d00000000000000ff\n" + // no "-"
                             "made\tC:\\ondrel.cmp\t0a1b2c3d-" + std::string(16, 'g') + "\n" +
                             "made\tC:\\ondrel.cmp\t" + digest + "\n" + // a digest, not an identity
                             "file\tC:\\cut.exe\t" + digest;            // cut off
    const std::vector<MadeFile> files = ParseMadeFiles(text);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].path, L"C:\\acctapply.exe");
    EXPECT_EQ(files[0].digest, digest);
    EXPECT_EQ(files[0].identity, "");
    EXPECT_EQ(files[1].path, L"C:\\T\u00e9st\\brenvik.exe");
    EXPECT_EQ(files[2].path, L"C:\\ondrel.cmp");
    EXPECT_EQ(files[2].digest, "");
    EXPECT_EQ(files[2].identity, "0a1b2c3d-00000000000000ff");
    EXPECT_TRUE(ParseUndoFile(text).empty()); // no drive letter among them
}

TEST(KitProgramList, TakesOnlyPlainPathsOfTestPrograms) {
    std::vector<std::wstring> programs;
    ASSERT_TRUE(ParseProgramList("# comment\r\nacctapply_e2e_tests.exe\r\n\n"
                                 "apart\\applier_read_tests.exe\n",
                                 &programs));
    EXPECT_EQ(programs, (std::vector<std::wstring>{L"acctapply_e2e_tests.exe",
                                                   L"apart\\applier_read_tests.exe"}));
    const char *const refused[] = {
        "..\\evil_tests.exe\n", "apart\\..\\..\\x_tests.exe\n",
        "C:\\x_tests.exe\n",    "\\x_tests.exe\n",
        "apart/x_tests.exe\n",  "run-kit.exe\n",
        "a\\\\b_tests.exe\n",   ".\\x_tests.exe\n",
        "\xff_tests.exe\n",
    };
    for (const char *text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseProgramList(text, &programs));
    }
}

TEST(KitProgramList, NamesMissingProgramsAndStraysOfAnOlderKit) {
    const std::vector<std::wstring> listed = {L"a_tests.exe", L"apart\\b_tests.exe",
                                              L"c_tests.exe"};
    const std::vector<std::wstring> found = {L"A_TESTS.EXE", L"apart\\b_tests.exe",
                                             L"old_tests.exe"};
    std::vector<std::wstring> missing, strays;
    CompareWithList(listed, found, &missing, &strays);
    EXPECT_EQ(missing, std::vector<std::wstring>{L"c_tests.exe"});
    EXPECT_EQ(strays, std::vector<std::wstring>{L"old_tests.exe"});
}

TEST(KitLongPath, GivesFullPathsTheirLongForm) {
    EXPECT_EQ(LongForm(L"C:\\kit\\results\\a.log"), L"\\\\?\\C:\\kit\\results\\a.log");
    EXPECT_EQ(LongForm(L"\\\\server\\share\\kit"), L"\\\\?\\UNC\\server\\share\\kit");
    EXPECT_EQ(LongForm(L"\\\\?\\C:\\kit"), L"\\\\?\\C:\\kit");
    EXPECT_EQ(LongForm(L"results\\a.log"), L"results\\a.log"); // not full: as it is
}

const std::string AcctapplyDigest(64, '1'), BackdropDigest(64, '2');

std::string ReleaseListText(bool signedRelease) {
    return AcctapplyDigest + "  bin/acctapply.exe\n" + BackdropDigest + "  bin/backdrop.exe\n" +
           (signedRelease ? "# signed\n" : "");
}

TEST(KitRelease, ReadsTheReleasesListAndRefusesAnyOther) {
    ReleaseList list{{}, true};
    ASSERT_TRUE(ParseReleaseList(ReleaseListText(false), &list));
    ASSERT_EQ(list.programs.size(), 2u);
    EXPECT_EQ(list.programs[0].name, L"acctapply.exe");
    EXPECT_EQ(list.programs[1].digest, BackdropDigest);
    EXPECT_FALSE(list.signedRelease);
    ASSERT_TRUE(ParseReleaseList(ReleaseListText(true), &list));
    EXPECT_TRUE(list.signedRelease);
    const std::string refused[] = {
        "",
        "# signed\n",
        AcctapplyDigest + " bin/acctapply.exe\n",     // one blank
        AcctapplyDigest + "  acctapply.exe\n",        // not in bin/
        AcctapplyDigest + "  bin/../acctapply.exe\n", // not a plain name
        AcctapplyDigest + "  bin/acctapply.dll\n",    // not a program
        AcctapplyDigest.substr(1) + "  bin/acctapply.exe\n",
    };
    for (const std::string &text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseReleaseList(text, &list));
    }
}

// A PE file's first bytes up to its certificate table, laid out by the table's place and size.
std::string PeWithCertificateTable(uint32_t magic, size_t table, uint32_t size, uint16_t type) {
    std::string bytes(0x400, '\0');
    auto put32 = [&bytes](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    bytes[0] = 'M';
    bytes[1] = 'Z';
    const size_t pe = 0x80;
    put32(0x3C, pe);
    bytes.replace(pe, 4, std::string("PE\0\0", 4));
    bytes[pe + 24] = static_cast<char>(magic);
    bytes[pe + 25] = static_cast<char>(magic >> 8);
    const size_t entry = pe + 24 + (magic == 0x20B ? 112 : 96) + 4 * 8;
    put32(entry, static_cast<uint32_t>(table));
    put32(entry + 4, size);
    if (table + 8 <= bytes.size()) {
        put32(table, size);
        bytes[table + 4] = 0x00;
        bytes[table + 5] = 0x02;
        bytes[table + 6] = static_cast<char>(type);
        bytes[table + 7] = static_cast<char>(type >> 8);
    }
    return bytes;
}

TEST(KitRelease, FindsTheSignatureInThePeCertificateTable) {
    EXPECT_TRUE(CarriesSignature(PeWithCertificateTable(0x10B, 0x300, 0x100, 2)));
    EXPECT_TRUE(CarriesSignature(PeWithCertificateTable(0x20B, 0x300, 0x100, 2)));
    EXPECT_FALSE(CarriesSignature(PeWithCertificateTable(0x10B, 0, 0, 2)));         // no table
    EXPECT_FALSE(CarriesSignature(PeWithCertificateTable(0x10B, 0x300, 0x100, 1))); // X.509 only
    EXPECT_FALSE(CarriesSignature(PeWithCertificateTable(0x10B, 0x3F0, 0x100, 2))); // past the end
    EXPECT_FALSE(CarriesSignature(PeWithCertificateTable(0x10B, 0xFFFFFFF0u, 0x100, 2)));
    EXPECT_FALSE(CarriesSignature("MZ"));
}

TEST(KitRelease, NamesEachProgramThatIsNotTheReleases) {
    ReleaseList list{{}, false};
    ASSERT_TRUE(ParseReleaseList(ReleaseListText(true), &list));
    const std::vector<TestedProgram> same = {{L"acctapply.exe", true, AcctapplyDigest, true},
                                             {L"backdrop.exe", true, BackdropDigest, true}};
    EXPECT_EQ(ReleaseDifferences(list, same), L"");
    struct Case {
        const char *what;
        std::vector<TestedProgram> tested;
        const wchar_t *named;
    };
    const Case cases[] = {
        {"another acctapply",
         {{L"acctapply.exe", true, BackdropDigest, true}, same[1]},
         L"acctapply.exe: SHA-256 2222"},
        {"backdrop missing",
         {same[0], {L"backdrop.exe", false, "", false}},
         L"backdrop.exe: missing"},
        {"backdrop not there at all", {same[0]}, L"backdrop.exe: missing"},
        {"the release's bytes without a signature",
         {same[0], {L"backdrop.exe", true, BackdropDigest, false}},
         L"backdrop.exe: carries no signature"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring differences = ReleaseDifferences(list, c.tested);
        EXPECT_NE(differences.find(c.named), std::wstring::npos)
            << testing::PrintToString(differences);
    }
}

TEST(KitRelease, WritesTheCheckAsOneCaseWithTheDigests) {
    const std::vector<TestedProgram> tested = {{L"acctapply.exe", true, AcctapplyDigest, false}};
    const std::string passed = ReleaseCheckXml(L"C:\\kit & \"co\"\\bin", false, tested, L"");
    EXPECT_EQ(CountResults(passed).passed, 1);
    EXPECT_NE(passed.find("value=\"C:\\kit &amp; &quot;co&quot;\\bin\""), std::string::npos);
    EXPECT_NE(passed.find(AcctapplyDigest), std::string::npos);
    const ResultCounts failed =
        CountResults(ReleaseCheckXml(L"C:\\bin", false, tested, L"x <y>\n"));
    EXPECT_EQ(failed.failed, 1);
    EXPECT_EQ(CountResults(ReleaseCheckXml(L"D:\\other", true, tested, L"x")).skipped, 1);
}

} // namespace
