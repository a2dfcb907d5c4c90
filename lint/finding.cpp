/*
 * Builds findings, bounds the notes they hold and writes them as text. What goes past the bounds
 * is turned into counts, and the counts into closing notes when the finding is formatted: first
 * the message, then the kept notes, then the count notes. Text taken from a poet file is made
 * printable by quote, which relies on decodeUtf8 to tell whole characters from stray bytes.
 */
#include "lint/finding.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace bardolex {

namespace {

// Characters that a terminal shows as nothing or as a plain blank, so that
// a quote would hide them: C1 controls, no-break and other spaces, joiners,
// direction marks, variation selectors and the byte-order mark.
bool looksInvisible(char32_t c) {
    return (c >= 0x80 && c <= 0xA0) || c == 0xAD || c == 0x34F || c == 0x61C || c == 0x1680 ||
           c == 0x180E || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x205F && c <= 0x206F) || c == 0x3000 || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF;
}

std::string hexEscape(const char* format, unsigned value) {
    char escape[12];
    std::snprintf(escape, sizeof escape, format, value);
    return escape;
}

}  // namespace

Finding makeFinding(std::int32_t line, Severity severity, std::string message) {
    Finding finding;
    finding.line = line;
    finding.severity = severity;
    finding.message = std::move(message);
    return finding;
}

void addNote(Finding& finding, std::int32_t line, std::string note) {
    // Past the bound neither list grows, so `notes` and `noteLines` keep the same length;
    // formatFinding reads one by the index of the other.
    if (finding.notes.size() >= kKeptNotes) {
        ++finding.moreNotes;
        return;
    }
    finding.notes.push_back(std::move(note));
    finding.noteLines.push_back(line);
}

void countMore(Finding& kept, const Finding& omitted) {
    // A kind's findings come in the order of its check, which need not be
    // the file's.
    if (kept.more == 0 || omitted.line < kept.moreFirstLine) kept.moreFirstLine = omitted.line;
    if (kept.more == 0 || omitted.line > kept.moreLastLine) kept.moreLastLine = omitted.line;
    ++kept.more;
}

std::vector<CountNote> countNotes(const Finding& finding) {
    std::vector<CountNote> notes;
    if (finding.moreNotes > 0) {
        notes.push_back({0, "and " + withCommas(finding.moreNotes) +
                                (finding.moreNotes == 1 ? " more note" : " more notes") +
                                " like the ones above"});
    }
    // A single omitted finding has no range to tell, so its line shows only as the place that the
    // note points to.
    if (finding.more == 1) {
        notes.push_back({finding.moreFirstLine, "and 1 more line like this one"});
    } else if (finding.more > 1) {
        notes.push_back({finding.moreFirstLine, "and " + withCommas(finding.more) +
                                                    " more lines like this one, from line " +
                                                    std::to_string(finding.moreFirstLine) +
                                                    " to line " +
                                                    std::to_string(finding.moreLastLine)});
    }
    return notes;
}

std::string withCommas(std::int64_t n) {
    const std::string digits = std::to_string(n);
    const std::size_t first = n < 0 ? 1 : 0;
    // The sign is copied first and left out of the grouping. For -123456 six digits remain at the
    // first digit, and without the test at > first the result would be "-,123,456".
    std::string grouped = digits.substr(0, first);
    for (std::size_t at = first; at < digits.size(); ++at) {
        if (at > first && (digits.size() - at) % 3 == 0) grouped += ',';
        grouped += digits[at];
    }
    return grouped;
}

void sortFindings(std::vector<Finding>& findings) {
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
}

std::string formatFinding(std::string_view file, const Finding& finding) {
    // Serves the finding and its notes alike. Each `kind` begins with its own colon, so a line of
    // 0 drops the number and still gives "FILE: warning: ...".
    const auto line = [&](std::int32_t number, const char* kind, const std::string& message) {
        std::string text(file);
        if (number > 0) text.append(":").append(std::to_string(number));
        return text + kind + message + "\n";
    };
    std::string text =
        line(finding.line,
             finding.severity == Severity::Error ? ": error: " : ": warning: ", finding.message);
    for (std::size_t i = 0; i < finding.notes.size(); ++i) {
        text += line(finding.noteLines[i], ": note: ", finding.notes[i]);
    }
    for (const CountNote& count : countNotes(finding)) {
        text += line(count.line, ": note: ", count.text);
    }
    return text;
}

std::string formatSummary(std::int64_t errors, std::int64_t warnings) {
    const auto count = [](std::int64_t n, const char* word) {
        return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
    };
    return count(errors, "error") + ", " + count(warnings, "warning") + "\n";
}

// Leaves `codePoint` untouched when it returns 0, so a caller must look at the length first.
std::size_t decodeUtf8(std::string_view text, char32_t& codePoint) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned first = byte(0);
    if (first < 0x80) {
        codePoint = first;
        return 1;
    }
    const std::size_t length = first >= 0xF0 && first <= 0xF4   ? 4
                               : first >= 0xE0 && first <= 0xEF ? 3
                               : first >= 0xC2 && first <= 0xDF ? 2
                                                                : 0;
    if (length == 0 || text.size() < length) return 0;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For C3 A9 it leaves 3, and the loop makes that 3 << 6 | 0x29 = 0xE9.
    char32_t value = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        value = value << 6 | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are no characters.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // `least` is indexed by length: E0 80 80 decodes to 0, below the 0x800 that three bytes must
    // reach, and is refused.
    if (value < least[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        return 0;
    }
    codePoint = value;
    return length;
}

std::string quote(std::string_view text, std::size_t limit) {
    bool cut = false;
    if (text.size() > limit) {
        // Back up over UTF-8 continuation bytes, so no character is split.
        std::size_t end = limit;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        // The cut is made on the raw bytes, before escaping, so the quoted result can be longer
        // than `limit`. With a limit of 60 and a two-byte character at 59 and 60, byte 60 is a
        // continuation byte, so the cut falls at 59.
        text = text.substr(0, end);
        cut = true;
    }
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char32_t c = 0;
        const std::size_t length = decodeUtf8(text.substr(i), c);
        if (length == 0) {
            quoted += hexEscape("\\x%02X", byte);
            // Moves on by one byte only, so that a good character right after a stray byte is
            // still shown whole.
            ++i;
            continue;
        }
        // The named escapes must be tested before the range of control characters, which would
        // write a tab as \x09.
        if (c == '\t') {
            quoted += "\\t";
        } else if (c == '\b') {
            quoted += "\\b";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c < 32 || c == 127) {
            quoted += hexEscape("\\x%02X", byte);
        } else if (looksInvisible(c)) {
            quoted += hexEscape("\\u%04X", static_cast<unsigned>(c));
        } else {
            quoted.append(text.substr(i, length));
        }
        i += length;
    }
    quoted += cut ? "...\"" : "\"";
    return quoted;
}

}  // namespace bardolex
