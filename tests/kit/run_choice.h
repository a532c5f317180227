// Which of the kit's test programs a run takes, and which of their cases:
//   run-tests.cmd --only NAME      the program of that file name (with or without ".exe")
//   run-tests.cmd --filter PATTERN the cases that GoogleTest's --gtest_filter=PATTERN takes
#pragma once

#include <string>
#include <vector>

struct RunChoice {
    std::wstring only;   // "": every program
    std::wstring filter; // "": every case
};

// The number of arguments that argument (and next, its value, nullptr after the last) take:
// 2 for --only and --filter with their value, 0 for any other argument, -1 for --only or
// --filter without a value.
int TakeRunChoice(const std::wstring &argument, const wchar_t *next, RunChoice *choice);

// The programs (paths below tests\) that the choice takes, in their order.
std::vector<std::wstring> ChosenPrograms(const std::vector<std::wstring> &programs,
                                         const RunChoice &choice);
