// The picture identifier read from the command-line tail.
#include <gtest/gtest.h>

#include <string.h>
#include <string>

#include "backdrop_logic.h"

namespace {

TEST(BackdropCommandWord, FirstWordAndItsNumber) {
    const struct {
        const char *tail;
        const char *word;
        uint16_t identifier;
    } cases[] = {
        {"101", "101", 101},
        {"101 and more words", "101", 101},
        {"   101   ", "101", 101},         // blanks before and after
        {"101x", "101x", 101},             // digits up to the first non-digit
        {"65637", "65637", 101},           // 101 + 65536: the low 16 bits
        {"4294967397", "4294967397", 101}, // 101 + 2^32: wider than 32 bits
        {"-65435", "-65435", 101},         // negative, kept as its low 16 bits
        {"+101", "+101", 101},
        {"\t101 5", "\t101", 101}, // only blanks split words; the number skips the tab
        {"101\t5", "101\t5", 101},
        {"", "", 0},
        {"     ", "", 0},
        {"abc", "abc", 0},
        {"x101", "x101", 0},
        {"0", "0", 0},
        {"- 101", "-", 0}, // a sign without digits
        {"1e3", "1e3", 1},
        {"65535", "65535", 65535},
        {"65536", "65536", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "tail \"" << c.tail << "\"");
        char word[WordBufferSize];
        memset(word, 'Z', sizeof word);
        FirstWord(c.tail, word);
        EXPECT_STREQ(word, c.word);
        EXPECT_EQ(PictureIdentifier(word), c.identifier);
    }
}

// The wide tail's first word, where the ANSI command line misspells the tail: the same rule
// on wide characters, and every character beyond 7-bit ASCII kept as "?", which no number
// reads as a digit, a sign or white space.
TEST(BackdropCommandWord, FirstWordOfTheWideTail) {
    const struct {
        const wchar_t *tail;
        const char *word;
        uint16_t identifier;
    } cases[] = {
        {L"101", "101", 101},
        {L"  101 more", "101", 101},
        {L"101\u3000more", "101?more", 101}, // U+3000 is no blank: the number ends there
        {L"\u3000101", "?101", 0},           // nor white space before it
        {L"\uFF11\uFF10\uFF11", "???", 0},   // fullwidth digits are none, whatever a best fit makes
        {L"\u0661\u0660\u0661", "???", 0},   // nor are Arabic-Indic ones
        {L"\u00A0101", "?101", 0},           // a no-break space is no blank either
        {L"101\u00AD", "101?", 101},
        // One letter beyond the BMP (U+20BB7) as the wide command line holds it: two UTF-16 halves.
        {L"\xD840\xDFB7 101", "??", 0},
        {L"\t101", "\t101", 101},
        {L"-65435", "-65435", 101},
        {L"", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "tail " << testing::PrintToString(std::wstring(c.tail)));
        char word[WordBufferSize];
        memset(word, 'Z', sizeof word);
        FirstWord(c.tail, word);
        EXPECT_STREQ(word, c.word);
        EXPECT_EQ(PictureIdentifier(word), c.identifier);
    }
    char word[WordBufferSize];
    memset(word, 'Z', sizeof word);
    FirstWord(static_cast<const wchar_t *>(nullptr), word);
    EXPECT_STREQ(word, "");
}

// A wide word is cut after 255 wide characters, whatever bytes they would take in ANSI.
TEST(BackdropCommandWord, LongWideWordIsCutTo255CharactersInsideTheBuffer) {
    constexpr size_t Guard = 32;
    constexpr char GuardByte = 'G';
    char buffer[WordBufferSize + Guard];
    memset(buffer, GuardByte, sizeof buffer);
    const std::wstring tail = L"101" + std::wstring(400, L'\u65E5') + L" 5";
    FirstWord(tail.c_str(), buffer);
    EXPECT_EQ(std::string(buffer), "101" + std::string(WordMaxLength - 3, '?'));
    EXPECT_EQ(PictureIdentifier(buffer), 101);
    for (size_t i = WordBufferSize; i < sizeof buffer; ++i)
        ASSERT_EQ(buffer[i], GuardByte) << "written past the word buffer at " << i;
}

TEST(BackdropCommandWord, NoTailGivesAnEmptyWord) {
    char word[WordBufferSize];
    memset(word, 'Z', sizeof word);
    FirstWord(static_cast<const char *>(nullptr), word);
    EXPECT_STREQ(word, "");
}

TEST(BackdropCommandWord, LongWordIsCutTo255CharactersInsideTheBuffer) {
    const struct {
        const char *what;
        std::string tail;
        uint16_t identifier;
    } cases[] = {
        {"picture number, then letters", "101" + std::string(297, 'x') + " more", 101},
        {"picture number, then letters to the end", "101" + std::string(297, 'x'), 101},
        {"255 characters exactly", std::string(252, ' ') + std::string(252, '0') + "101", 101},
        {"digits beyond the cut do not count", std::string(254, '0') + "101", 1},
    };
    constexpr size_t Guard = 32;
    constexpr char GuardByte = 'G';
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        char buffer[WordBufferSize + Guard];
        memset(buffer, GuardByte, sizeof buffer);
        FirstWord(c.tail.c_str(), buffer);

        // No case has a blank among the word's first 255 characters.
        const std::string expected = c.tail.substr(c.tail.find_first_not_of(' '), WordMaxLength);
        ASSERT_EQ(expected.size(), WordMaxLength);
        EXPECT_EQ(std::string(buffer), expected);
        EXPECT_EQ(PictureIdentifier(buffer), c.identifier);
        for (size_t i = WordBufferSize; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], GuardByte) << "written past the word buffer at " << i;
    }
}

} // namespace
