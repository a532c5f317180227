// Reads the <testcase> elements of GoogleTest's XML output.
#include "results_xml.h"

namespace {

bool Has(const std::string &text, size_t from, size_t to, const char *what) {
    size_t at = text.find(what, from);
    return at != std::string::npos && at < to;
}

} // namespace

ResultCounts CountResults(const std::string &xml) {
    ResultCounts counts{false, 0, 0, 0};
    const size_t open = xml.find("<testsuites");
    const size_t close = xml.rfind("</testsuites>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        return counts;
    counts.parsed = true;
    for (size_t at = xml.find("<testcase ", open); at != std::string::npos && at < close;
         at = xml.find("<testcase ", at + 1)) {
        const size_t tagEnd = xml.find('>', at);
        if (tagEnd == std::string::npos || tagEnd > close) {
            counts.parsed = false;
            return counts;
        }
        size_t bodyEnd = tagEnd;
        if (xml[tagEnd - 1] != '/') {
            bodyEnd = xml.find("</testcase>", tagEnd);
            if (bodyEnd == std::string::npos || bodyEnd > close) {
                counts.parsed = false;
                return counts;
            }
        }
        if (Has(xml, tagEnd, bodyEnd, "<failure"))
            ++counts.failed;
        else if (Has(xml, at, tagEnd, " result=\"skipped\"") ||
                 Has(xml, at, tagEnd, " status=\"notrun\"") ||
                 Has(xml, tagEnd, bodyEnd, "<skipped"))
            ++counts.skipped;
        else
            ++counts.passed;
    }
    return counts;
}
