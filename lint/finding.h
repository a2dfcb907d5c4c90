// Findings: one problem of a poet file with the line it concerns and the
// notes that follow from it, and the way each is written in the form that
// compilers use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bardolex {

enum class Severity { Warning, Error };

struct Finding {
    std::int32_t line;  // in the file as its author sees it, from 1; 0 for the file as a whole
    Severity severity;
    std::string message;
    // What follows from the problem, each written as a "note:" line at the
    // line of the same index in `noteLines` (0: the file as a whole).
    std::vector<std::string> notes;
    std::vector<std::int32_t> noteLines;
    // What bardolex writes when it stops at this problem, its line feed
    // included; empty where bardolex does not stop.
    std::string bardolex;
    // Notes past the first kKeptNotes, counted instead of kept.
    std::int64_t moreNotes = 0;
    // Findings of the same kind made after this one once kKeptOfAKind were
    // kept: counted, with the first and last line they concern, and written
    // as one note under this one. They count in the summary all the same.
    std::int64_t more = 0;
    std::int32_t moreFirstLine = 0;
    std::int32_t moreLastLine = 0;
};

// A file that repeats one mistake on every line gets that many findings;
// past these bounds they are counted, so that lint's memory and report stay
// in proportion to what a reader can use.
inline constexpr std::int64_t kKeptOfAKind = 100;
inline constexpr std::size_t kKeptNotes = 100;

Finding makeFinding(std::int32_t line, Severity severity, std::string message);
// Adds a note, or counts it once the finding holds kKeptNotes.
void addNote(Finding& finding, std::int32_t line, std::string note);

// Counts `omitted`, a finding of the kind of `kept` made after it, in `kept`.
void countMore(Finding& kept, const Finding& omitted);

// The notes that say what was counted rather than kept, in the order they
// are written after the finding's own notes: "and 2,841,206 more lines like
// this one, from line 9 to line 2841214". `line` is where each note points.
struct CountNote {
    std::int32_t line;
    std::string text;
};
std::vector<CountNote> countNotes(const Finding& finding);

// `n` with a comma between each group of three digits: "2,841,206".
std::string withCommas(std::int64_t n);

// Orders findings by line, those about the whole file first; findings of the
// same line keep their order.
void sortFindings(std::vector<Finding>& findings);

// "FILE:LINE: error: MESSAGE\n", or "FILE: warning: MESSAGE\n" for line 0,
// then "FILE:LINE: note: NOTE\n" for each note, the count notes last.
std::string formatFinding(std::string_view file, const Finding& finding);

// "N errors, M warnings\n", in the singular where the count is 1.
std::string formatSummary(std::int64_t errors, std::int64_t warnings);

// The length of the UTF-8 character at the front of `text` and its code
// point; 0 when the bytes there are no well-formed character.
std::size_t decodeUtf8(std::string_view text, char32_t& codePoint);

// `text` in double quotes, fit for a message of one line, every byte visible:
// tab, backspace and carriage return as \t, \b and \r, other control bytes
// and bytes that are no UTF-8 as \xNN, and characters that show as nothing
// or as a blank (a byte-order mark, a no-break space) as \uNNNN. A text
// longer than `limit` bytes is cut at a character boundary and ends with "...".
std::string quote(std::string_view text, std::size_t limit = 60);

}  // namespace bardolex
