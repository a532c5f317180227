// Counts the test cases of one GoogleTest JUnit XML file.
#pragma once

#include <string>

struct ResultCounts {
    bool parsed; // a whole <testsuites> document
    int passed, failed, skipped;
};

// A case with a <failure> failed; one that GoogleTest skipped (GTEST_SKIP) or did not run (a
// disabled test) is skipped; every other case passed.
ResultCounts CountResults(const std::string &xml);
