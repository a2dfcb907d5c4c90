/*
 * Writes the findings of the checked files as text or as JSON, and derives the exit status from
 * them. The report and the status both take their totals from count, so they agree about the same
 * files. The JSON is put together by hand: jsonFinding builds one object, and the file name and
 * the messages pass through jsonString, which quotes and escapes them.
 */
#include "lint/report.h"

#include <cstdint>
#include <cstdio>

namespace bardolex {

namespace {

struct Counts {
    std::int64_t errors = 0;
    std::int64_t warnings = 0;
};

// A finding stands for itself and for the others it only counts: one with more at 4 adds 5 to the
// total of its severity.
Counts count(std::span<const FileFindings> files) {
    Counts counts;
    for (const FileFindings& file : files) {
        for (const Finding& finding : *file.findings) {
            (finding.severity == Severity::Error ? counts.errors : counts.warnings) +=
                1 + finding.more;
        }
    }
    return counts;
}

std::string jsonFinding(std::string_view file, const Finding& finding) {
    std::string text =
        "{\"file\": " + jsonString(file) + ", \"line\": " + std::to_string(finding.line) +
        ", \"severity\": " + (finding.severity == Severity::Error ? "\"error\"" : "\"warning\"") +
        ", \"message\": " + jsonString(finding.message) + ", \"notes\": [";
    const auto note = [&](std::int32_t line, std::string_view message) {
        // The text ends in '[' only before the first note, since each note closes with '}'; listed
        // and counted notes thus share one comma rule.
        if (!text.ends_with('[')) text += ", ";
        text +=
            "{\"line\": " + std::to_string(line) + ", \"message\": " + jsonString(message) + "}";
    };
    for (std::size_t i = 0; i < finding.notes.size(); ++i) {
        note(finding.noteLines[i], finding.notes[i]);
    }
    for (const CountNote& count : countNotes(finding)) note(count.line, count.text);
    return text + "]}";
}

}  // namespace

std::string formatReport(std::span<const FileFindings> files, bool json) {
    const Counts counts = count(files);
    std::string text;
    if (!json) {
        for (const FileFindings& file : files) {
            for (const Finding& finding : *file.findings) text += formatFinding(file.file, finding);
        }
        return text + formatSummary(counts.errors, counts.warnings);
    }
    text = "{\"findings\": [";
    bool first = true;
    for (const FileFindings& file : files) {
        for (const Finding& finding : *file.findings) {
            text += first ? "\n  " : ",\n  ";
            text += jsonFinding(file.file, finding);
            first = false;
        }
    }
    // With no finding at all, first is still true and the list closes as [] on the same line.
    text += first ? "]" : "\n]";
    return text + ", \"errors\": " + std::to_string(counts.errors) +
           ", \"warnings\": " + std::to_string(counts.warnings) + "}\n";
}

int exitStatus(std::span<const FileFindings> files, bool warningsAsErrors) {
    const Counts counts = count(files);
    if (counts.errors > 0 || (warningsAsErrors && counts.warnings > 0)) return 2;
    return counts.warnings > 0 ? 1 : 0;
}

std::string jsonString(std::string_view text) {
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(text.substr(i), c);
        if (length == 0) {
            json += "\\uFFFD";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            json += escape;
        } else {
            json.append(text.substr(i, length));
        }
        i += length;
    }
    return json + "\"";
}

}  // namespace bardolex
