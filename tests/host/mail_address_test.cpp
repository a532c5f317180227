// Forming the customer's e-mail address.
#include <gtest/gtest.h>

#include <string.h>
#include <string>

#include "applier_logic.h"

namespace {

TEST(FormMailAddress, JoinsUserAndProviderDomain) {
    char address[TextBufferSize];
    ASSERT_EQ(FormMailAddress("max.muster", address), 1);
    EXPECT_EQ(std::string(address), std::string("max.muster@") + ProviderMailDomain);
    ASSERT_EQ(FormMailAddress("", address), 1);
    EXPECT_EQ(std::string(address), std::string("@") + ProviderMailDomain);
    ASSERT_EQ(FormMailAddress("Max ", address), 1);
    EXPECT_EQ(std::string(address), std::string("Max @") + ProviderMailDomain);
}

// Around the limit for the domain built in, whatever its length: the longest user name whose
// address fits, one character more, the longest user name that an account file's line carries
// (which fits beside a domain of up to 8 characters) and one far beyond every limit. A refused
// address leaves the buffer as it was; a formed one ends within its 256 bytes.
TEST(FormMailAddress, RefusesAnAddressLongerThan255Characters) {
    const size_t fits = TextMaxLength - 1 - strlen(ProviderMailDomain);
    const struct {
        size_t length;
        bool formed;
    } users[] = {{fits, true}, {fits + 1, false}, {246, 246 <= fits}, {300, false}};
    for (const auto &row : users) {
        const size_t length = row.length;
        const std::string user(length, 'u');
        SCOPED_TRACE(testing::Message() << "a user name of " << length << " characters");
        char address[TextBufferSize + 1];
        memset(address, '#', sizeof address);
        strcpy(address, "untouched");
        ASSERT_EQ(FormMailAddress(user.c_str(), address), row.formed ? 1 : 0);
        if (row.formed) {
            EXPECT_EQ(std::string(address), user + "@" + ProviderMailDomain);
        } else {
            EXPECT_STREQ(address, "untouched");
        }
        EXPECT_EQ(address[TextBufferSize], '#');
    }
}

} // namespace
