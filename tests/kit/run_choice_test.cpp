// The runner's --only and --filter: which programs a run takes.
#include <gtest/gtest.h>

#include "run_choice.h"

namespace {

TEST(RunChoice, TakesOnlyAndFilterWithTheirValues) {
    RunChoice choice;
    EXPECT_EQ(TakeRunChoice(L"--only", L"acctapply_e2e_tests", &choice), 2);
    EXPECT_EQ(TakeRunChoice(L"--filter", L"AcctapplyRun.*:-*Root*", &choice), 2);
    EXPECT_EQ(choice.only, L"acctapply_e2e_tests");
    EXPECT_EQ(choice.filter, L"AcctapplyRun.*:-*Root*");
    EXPECT_EQ(TakeRunChoice(L"results", L"--only", &choice), 0);
    EXPECT_EQ(TakeRunChoice(L"--only", nullptr, &choice), -1);
    EXPECT_EQ(TakeRunChoice(L"--filter", L"", &choice), -1);
}

TEST(RunChoice, OnlyNamesOneProgramByItsFileName) {
    const std::vector<std::wstring> programs = {
        L"acctapply_e2e_tests.exe", L"apart\\applier_read_tests.exe", L"backdrop_window_tests.exe"};
    const struct {
        const wchar_t *only;
        std::vector<std::wstring> chosen;
    } cases[] = {
        {L"", programs},
        {L"acctapply_e2e_tests", {L"acctapply_e2e_tests.exe"}},
        {L"Acctapply_E2E_Tests.EXE", {L"acctapply_e2e_tests.exe"}},
        {L"applier_read_tests", {L"apart\\applier_read_tests.exe"}},
        {L"acctapply", {}},
        {L"apart", {}},
    };
    for (const auto &c : cases) {
        RunChoice choice;
        choice.only = c.only;
        EXPECT_EQ(ChosenPrograms(programs, choice), c.chosen) << testing::PrintToString(c.only);
    }
}

} // namespace
