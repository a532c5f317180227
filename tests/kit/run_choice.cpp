// The run's choice of programs and cases, on names alone.
#include "run_choice.h"

namespace {

wchar_t FoldedLetter(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// The file name of a path below tests\, without ".exe", letters A-Z as a-z.
std::wstring FoldedName(const std::wstring &path) {
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    for (wchar_t &c : name)
        c = FoldedLetter(c);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, L".exe") == 0)
        name.resize(name.size() - 4);
    return name;
}

} // namespace

int TakeRunChoice(const std::wstring &argument, const wchar_t *next, RunChoice *choice) {
    std::wstring *value = argument == L"--only"     ? &choice->only
                          : argument == L"--filter" ? &choice->filter
                                                    : nullptr;
    if (value == nullptr)
        return 0;
    if (next == nullptr || next[0] == L'\0')
        return -1;
    *value = next;
    return 2;
}

std::vector<std::wstring> ChosenPrograms(const std::vector<std::wstring> &programs,
                                         const RunChoice &choice) {
    if (choice.only.empty())
        return programs;
    const std::wstring wanted = FoldedName(choice.only);
    std::vector<std::wstring> chosen;
    for (const std::wstring &program : programs)
        if (FoldedName(program) == wanted)
            chosen.push_back(program);
    return chosen;
}
