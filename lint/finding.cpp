#include "lint/finding.h"

#include <algorithm>
#include <cstdio>

namespace bardolex {

void sortFindings(std::vector<Finding>& findings) {
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
}

std::string formatFinding(std::string_view file, const Finding& finding) {
    std::string text(file);
    if (finding.line > 0) text += ":" + std::to_string(finding.line);
    text += finding.severity == Severity::Error ? ": error: " : ": warning: ";
    text += finding.message;
    text += '\n';
    return text;
}

std::string formatSummary(std::int64_t errors, std::int64_t warnings) {
    const auto count = [](std::int64_t n, const char* word) {
        return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
    };
    return count(errors, "error") + ", " + count(warnings, "warning") + "\n";
}

std::string quote(std::string_view text, std::size_t limit) {
    bool cut = false;
    if (text.size() > limit) {
        // Back up over UTF-8 continuation bytes, so no character is split.
        std::size_t end = limit;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text = text.substr(0, end);
        cut = true;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 32 || byte == 127) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    quoted += cut ? "...\"" : "\"";
    return quoted;
}

}  // namespace bardolex
