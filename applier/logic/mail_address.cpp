// Forms the customer's e-mail address from the user name.
#include "applier_logic.h"

#include <string.h>

int FormMailAddress(const char *userName, char *address) {
    size_t userLength = strlen(userName);
    size_t domainLength = strlen(ProviderMailDomain);
    if (userLength + 1 + domainLength > TextMaxLength)
        return 0; // an address that does not fit is not formed at all, never cut
    // The terminator comes with the domain, copied last.
    memcpy(address, userName, userLength); // NOLINT(bugprone-not-null-terminated-result)
    address[userLength] = '@';
    memcpy(address + userLength + 1, ProviderMailDomain, domainLength + 1); // with its NUL
    return 1;
}
