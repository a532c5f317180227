// FormMailAddress over any user name: the address is the user name, "@" and the provider's
// mail domain, terminated within its 256 bytes; when that does not fit it is not formed at
// all, never cut, and the buffer is left as it was.
#include "applier_logic.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char *userName = CopyAsString(data, size);
    char *address = UnwrittenBuffer(TextBufferSize);
    const size_t userLength = strlen(userName);
    const size_t domainLength = strlen(ProviderMailDomain);
    const bool fits = userLength + 1 + domainLength <= TextMaxLength;

    const int formed = FormMailAddress(userName, address);
    FUZZ_CHECK(formed == (fits ? 1 : 0));
    if (formed) {
        FUZZ_CHECK(TerminatedWithin(address, TextBufferSize));
        FUZZ_CHECK(strlen(address) == userLength + 1 + domainLength);
        FUZZ_CHECK(memcmp(address, userName, userLength) == 0);
        FUZZ_CHECK(address[userLength] == '@');
        FUZZ_CHECK(strcmp(address + userLength + 1, ProviderMailDomain) == 0);
    } else {
        FUZZ_CHECK(IsUnwritten(address, TextBufferSize));
    }

    free(address);
    free(userName);
    return 0;
}
