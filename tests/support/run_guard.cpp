// The decision of run_guard.h on plain data.
#include "run_guard.h"

namespace {

constexpr size_t ShortestToken = 16, LongestToken = 128;

bool IsLetterOrDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool StartedByTheRunner(const GuardFacts &facts) {
    return facts.kitRunSet && !facts.kitMutexName.empty() && facts.kitRun == facts.kitMutexName &&
           facts.kitMutexOpens;
}

bool InTheThrowawayPrefix(const GuardFacts &facts) {
    if (!facts.throwawaySet || !facts.markerRead)
        return false;
    const std::wstring marker = MarkerToken(facts.markerText);
    return !marker.empty() && facts.throwawayToken == marker;
}

} // namespace

GuardVerdict DecideGuard(const GuardFacts &facts) {
    if (facts.listingOnly)
        return GuardVerdict::ListingOnly;
    if (StartedByTheRunner(facts))
        return GuardVerdict::KitRun;
    if (InTheThrowawayPrefix(facts))
        return GuardVerdict::ThrowawayPrefix;
    return GuardVerdict::Refused;
}

std::wstring KitRunMutexName(const std::wstring &sid) {
    return sid.empty() ? std::wstring() : L"Local\\isp-tools-testkit-" + sid;
}

std::wstring MarkerToken(const std::string &text) {
    size_t length = text.size();
    if (length > 0 && text[length - 1] == '\n')
        --length;
    if (length > 0 && text[length - 1] == '\r')
        --length;
    if (length < ShortestToken || length > LongestToken)
        return std::wstring();
    std::wstring token;
    for (size_t i = 0; i < length; ++i) {
        if (!IsLetterOrDigit(text[i]))
            return std::wstring();
        token += static_cast<wchar_t>(text[i]);
    }
    return token;
}

std::string RefusalMessage(const std::string &program) {
    return program +
           ": not run, and nothing changed.\n"
           "This test program changes some of the current user's registry settings "
           "that the\ntest kit's runner saves first and puts back at the end (the mail "
           "accounts, the\nbrowser's start page, keys of the tests' own), so it runs "
           "only when the runner\nstarts it. Run it from the test kit's folder with\n"
           "    run-tests.cmd --only " +
           program +
           "\nor only some of its cases with\n"
           "    run-tests.cmd --only " +
           program + " --filter \"PATTERN\"\n(PATTERN as GoogleTest's --gtest_filter takes it).\n";
}
