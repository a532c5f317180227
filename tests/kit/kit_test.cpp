// The runner's pure pieces: counting GoogleTest's XML results, and the saved state's file.
#include <gtest/gtest.h>

#include "journal.h"
#include "results_xml.h"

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
        {ValuesKey, true, 0, L"Software\\Microsoft\\Internet Explorer\\Main", L"", {}},
        {NamedValue, false, 0, L"Software\\Microsoft\\Internet Explorer\\Main", L"Start Page", {}},
    };
    SavedState read;
    ASSERT_TRUE(ParseJournal(FormatJournal(saved), &read));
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
    const std::string good = FormatJournal(one);
    const size_t recordStart = good.find('\n') + 1;
    const std::string damaged[] = {
        "",
        good.substr(0, good.size() - 1),   // no newline after the closing line
        good.substr(0, good.rfind("end")), // no closing line
        "isp-tools test kit journal 2" + good.substr(good.find('\n')),
        good.substr(0, recordStart) + "X" + good.substr(recordStart + 1), // unknown kind
        good.substr(0, good.rfind(" 7800\n")) + " 780\nend\n",            // odd hex digits
        good.substr(0, good.rfind(" 7800\n")) + " 78zz\nend\n",           // not hex
        good.substr(0, good.rfind(" 7800\n")) + "\nend\n",                // a field short
    };
    SavedState read;
    ASSERT_TRUE(ParseJournal(good, &read));
    for (const std::string &text : damaged) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseJournal(text, &read));
    }
}

} // namespace
