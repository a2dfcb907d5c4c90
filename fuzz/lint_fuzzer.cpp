// libFuzzer target over lint: an input is a whole poet file, linted through
// lintPoetFile as text and as JSON, with and without -Werror by turns, and
// loaded through the C library to see whether bardolex takes it. The JSON is
// parsed, the counts of the two forms and the status must agree, and lint
// must report an error exactly when the load fails.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "bardolex/bardolex.h"
#include "lint/lint.h"

using namespace bardolex;

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "lint fuzz: %s\n", what.c_str());
    std::abort();
}

// Names as a user may give them: plain, with quotes and blanks, no UTF-8.
constexpr std::string_view kNames[] = {"poet.txt", "dir/a \"b\" c.txt", "\xFF\xFE.txt"};

struct Counts {
    std::int64_t errors;
    std::int64_t warnings;
};

// The counts of the summary, the text report's last line.
Counts summaryOf(std::string_view report) {
    if (!report.ends_with('\n')) fail("the text report does not end with a line feed");
    report.remove_suffix(1);
    const std::string_view last = report.substr(report.rfind('\n') + 1);
    long long errors = -1;
    long long warnings = -1;
    char errorWord[8] = {};
    char warningWord[10] = {};
    const std::string line(last);
    if (std::sscanf(line.c_str(), "%lld %7[a-z], %lld %9[a-z]", &errors, errorWord, &warnings,
                    warningWord) != 4) {
        fail("the text report does not end with a summary: " + line);
    }
    const std::string expected = std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
                                 std::to_string(warnings) +
                                 (warnings == 1 ? " warning" : " warnings");
    if (line != expected) fail("the summary is not in its form: " + line);
    return {errors, warnings};
}

// Checks the document's shape and returns its counts.
Counts documentOf(const std::string& report, std::string_view name) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(report);
    } catch (const nlohmann::json::exception& error) {
        fail(std::string("the JSON report does not parse: ") + error.what());
    }
    if (!report.ends_with("}\n")) fail("the JSON report does not end with a line feed");
    if (!document.is_object() || document.size() != 3 || !document["findings"].is_array() ||
        !document["errors"].is_number_integer() || !document["warnings"].is_number_integer()) {
        fail("the JSON report is not an object of findings and counts");
    }
    std::int64_t errors = 0;
    std::int64_t warnings = 0;
    for (const nlohmann::json& finding : document["findings"]) {
        if (!finding.is_object() || finding.size() != 5 || !finding["file"].is_string() ||
            !finding["line"].is_number_integer() || finding["line"].get<std::int64_t>() < 0 ||
            !finding["message"].is_string() || finding["message"].get<std::string>().empty() ||
            !finding["notes"].is_array()) {
            fail("a finding is not in its shape: " + finding.dump());
        }
        if (name == "poet.txt" && finding["file"] != "poet.txt") fail("a finding's file is wrong");
        const nlohmann::json& severity = finding["severity"];
        if (severity == "error") {
            ++errors;
        } else if (severity == "warning") {
            ++warnings;
        } else {
            fail("a finding's severity is neither error nor warning: " + finding.dump());
        }
        for (const nlohmann::json& note : finding["notes"]) {
            if (!note.is_object() || note.size() != 2 || !note["line"].is_number_integer() ||
                note["line"].get<std::int64_t>() < 0 || !note["message"].is_string()) {
                fail("a note is not in its shape: " + note.dump());
            }
        }
    }
    const Counts counts{document["errors"].get<std::int64_t>(),
                        document["warnings"].get<std::int64_t>()};
    // Findings past the first of a kind are counted, not listed.
    if (counts.errors < errors || counts.warnings < warnings) {
        fail("the JSON counts are below the findings listed");
    }
    if ((counts.errors > 0) != (errors > 0) || (counts.warnings > 0) != (warnings > 0)) {
        fail("a severity is counted but none of its findings is listed");
    }
    return counts;
}

int statusOf(Counts counts, bool warningsAsErrors) {
    if (counts.errors > 0 || (warningsAsErrors && counts.warnings > 0)) return 2;
    return counts.warnings > 0 ? 1 : 0;
}

// Whether bardolex loads the bytes, and its message when it does not.
bool loads(std::string_view bytes, std::string& message) {
    bardolex_poet* poet = nullptr;
    char* text = nullptr;
    const int result = bardolex_load(bytes.data(), bytes.size(), &poet, &text);
    if (result == BARDOLEX_OK) {
        if (poet == nullptr || text != nullptr) fail("a load succeeded without its poet");
        bardolex_close(poet);
        return true;
    }
    if (result != BARDOLEX_ERROR || poet != nullptr || text == nullptr || *text == '\0') {
        fail("a load failed without its message (" + std::to_string(result) + ")");
    }
    message = text;
    bardolex_free(text);
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view name = kNames[size % std::size(kNames)];
    std::string message;
    const bool loaded = loads(bytes, message);

    // Text and JSON each with -Werror or without, by turns: the findings are
    // the same, so the counts must be.
    Counts counts{-1, -1};
    const bool textWarningsAsErrors = (size / 3) % 2 == 1;
    for (const bool json : {false, true}) {
        const bool warningsAsErrors = json != textWarningsAsErrors;
        const LintResult result = lintPoetFile(name, bytes, LintOptions{warningsAsErrors, json});
        if (result.status < 0 || result.status > 2) fail("a status outside 0 to 2");
        const Counts these = json ? documentOf(result.report, name) : summaryOf(result.report);
        if (counts.errors >= 0 &&
            (these.errors != counts.errors || these.warnings != counts.warnings)) {
            fail("the text and JSON reports count differently");
        }
        counts = these;
        if (result.status != statusOf(counts, warningsAsErrors)) {
            fail("the status does not follow from the counts");
        }
        if (json) continue;
        if (loaded == (counts.errors > 0)) {
            fail(loaded ? "lint reports an error in a file that bardolex loads"
                        : "lint reports no error in a file that bardolex cannot load: " + message);
        }
        // Of the errors' messages, the one bardolex stops at is what it
        // printed.
        bool quoted = loaded;
        for (const Finding& finding : result.findings) {
            if (finding.severity != Severity::Error || finding.bardolex.empty()) continue;
            quoted = quoted || ("\n" + message).find("\n" + finding.bardolex) != message.npos;
        }
        if (!quoted) fail("no error quotes what bardolex prints: " + message);
    }
    return 0;
}
