// Forming the customer's e-mail address.
#include <gtest/gtest.h>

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

TEST(FormMailAddress, RefusesAnAddressLongerThan255Characters) {
    char address[TextBufferSize + 1];
    address[TextBufferSize] = '#';
    size_t fits = TextMaxLength - 1 - strlen(ProviderMailDomain);

    std::string user(fits, 'u');
    ASSERT_EQ(FormMailAddress(user.c_str(), address), 1);
    EXPECT_EQ(strlen(address), TextMaxLength);

    user += 'u';
    strcpy(address, "untouched");
    EXPECT_EQ(FormMailAddress(user.c_str(), address), 0);
    EXPECT_STREQ(address, "untouched");
    EXPECT_EQ(FormMailAddress(std::string(246, 'u').c_str(), address), 0);
    EXPECT_EQ(address[TextBufferSize], '#');
}

} // namespace
