// A poet file as the checks read it: prepared by the loader's own steps, its
// lines numbered as its author sees them, and the findings made about it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lint/finding.h"
#include "poet/lines.h"
#include "poet/types.h"

namespace bardolex {

// What bardolex writes beyond the loader's messages in poet/messages.h: the
// allocator refusing a request for zero bytes (a file without type names, a
// quality header without quality lines), and the composer finding no pair.
inline constexpr char kZeroBytesRefused[] = "Couldnt allocate 0 bytes\n";
inline constexpr char kNoPairFits[] = "Couldnt find nouns to fit any verb\n";

// A prepared line: its index in the line table.
using Index = std::int32_t;
inline constexpr Index kWholeFile = -1;

// Owns the tracked blocks that preparation and type discovery take and gives
// them back when it goes. When the heap refuses one, `prepared` is false and
// nothing else may be read.
struct PreparedFile {
    explicit PreparedFile(std::string bytes);
    ~PreparedFile();
    PreparedFile(const PreparedFile&) = delete;
    PreparedFile& operator=(const PreparedFile&) = delete;

    std::string_view line(Index index) const { return table.lines[index]; }
    // The line number its author sees; 0 for the whole file.
    std::int32_t number(Index index) const { return index == kWholeFile ? 0 : numbers[index]; }
    // The index in the type array of the type called exactly `name`, or -1.
    std::int32_t typeOf(std::string_view name) const { return findType(types, name); }
    // The distinct types of `line`, ascending, as the loader gives a noun.
    std::vector<std::int32_t> typesOf(std::string_view line) const;

    BlockRegistry blocks;
    bool prepared = false;

    std::string text;  // prepared in place; the lines point into it
    LineTable table{};
    std::vector<std::int32_t> numbers;  // by index
    TypeList types{};
    std::vector<std::string_view> names;  // by type index
};

// "line 12".
std::string lineReference(const PreparedFile& file, Index index);

// The findings made so far. The place in the checks where a finding is made
// stands for its kind: past kKeptOfAKind of one kind, each further one is
// counted in the last kept (see Finding::more) and not kept, so a file that
// repeats one mistake on every line costs a few kilobytes of findings.
struct Findings {
    std::vector<Finding> list;
    bool failed = false;  // some finding is an error

    struct Kind {
        const char* site;  // the source file and line of the check
        int siteLine;
        std::int64_t kept;
        std::size_t last;  // in `list`
    };
    std::vector<Kind> kinds;
    // What a finding that is not kept is written into, so that its check
    // can add notes as to any other.
    Finding discarded;
};

// Adds `finding` as a finding of the kind made at `site` and `siteLine`
// (by default the caller's place), or counts it; returns it either way.
Finding& keep(Findings& findings, Finding finding, const char* site = __builtin_FILE(),
              int siteLine = __builtin_LINE());

// Where `finding`, as returned by `keep`, is in `findings.list`;
// kNotKept when it was counted rather than kept.
inline constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);
std::size_t keptAt(const Findings& findings, const Finding& finding);

// " (bardolex: \"MESSAGE\")", for the end of a finding's message: what
// bardolex writes, line feed and all, quoted without its last line feed.
std::string bardolexSays(std::string_view bardolex);

// A warning, kept or counted as `keep` says.
Finding& warn(Findings& findings, const PreparedFile& file, Index index, std::string message,
              const char* site = __builtin_FILE(), int siteLine = __builtin_LINE());

// An error: `bardolex` is the message with which bardolex stops at it, line
// feed or backspace included; the finding's message ends with it quoted.
// Kept or counted as `keep` says; either way the file has failed.
Finding& fail(Findings& findings, const PreparedFile& file, Index index, std::string message,
              std::string_view bardolex, const char* site = __builtin_FILE(),
              int siteLine = __builtin_LINE());

void note(Finding& finding, const PreparedFile& file, Index index, std::string text);

// The blanks at the front of `text`: "a space", "a tab", "blanks" or "" for none.
std::string leadingBlanks(std::string_view text);

// Blanks in front of an entry show in the poem; in front of one that can
// begin a poem line (`startsLines`) they also keep its first letter from
// being made a capital. `what` names the entry: "the template".
void warnLeadingBlanks(Findings& findings, const PreparedFile& file, Index index,
                       const std::string& what, bool startsLines);

}  // namespace bardolex
