// Line preparation: the text rules of a poet file applied in place, and the
// table of the lines that remain.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "base/status.h"
#include "base/tracked_memory.h"

namespace bardolex {

// The prepared lines, in file order, each NUL-terminated inside the text block
// and each right after the NUL of the one before.
struct LineTable {
    char** lines;
    std::int32_t count;
};

// The length of line `index`, from where the next one begins.
inline std::size_t lineLength(LineTable table, std::int32_t index) {
    return index + 1 < table.count
               ? static_cast<std::size_t>(table.lines[index + 1] - table.lines[index]) - 1
               : std::strlen(table.lines[index]);
}

// Where the bytes that a line before the table's last may read end: the
// lines after it, in the text, reach to the last line's first byte. A body
// line of a section always has the section's end after it.
inline const char* readableBeforeLast(LineTable table) { return table.lines[table.count - 1]; }

// Prepares `text` in place: it ends at its first NUL, loses every carriage
// return, its comment lines (";" first) and its blank lines, and each line
// loses its trailing spaces and tabs. Sets `table` to the lines left; a text
// that ends with a line feed ends with an empty line. The table is a block
// of `blocks` ("Trouble allocating memory for poet file\n" if refused).
Status prepareLines(BlockRegistry& blocks, char* text, LineTable& table);

// As `prepareLines`, and tells where each prepared line came from: the line
// of the original text, counting from 1 at every line feed before the first
// NUL (a lone carriage return ends no line). The empty line after a final
// line feed gets the number after the last line. take(context, index,
// number) says that line `index` of the table has `number`, and each line
// after it the number after the one before, up to the next line told; the
// first line is always told, in order. Most lines follow on, so a file is
// told a call for each comment or blank line at most, not one for each line.
// Lint keeps these numbers, and the loader for a caller that explains poems.
struct LineNumbers {
    void (*take)(void* context, std::int32_t index, std::int32_t number);
    void* context;
};
Status prepareNumberedLines(BlockRegistry& blocks, char* text, LineNumbers numbered,
                            LineTable& table);

// What the text rules leave of a text: `count` lines, the first at the
// text's first byte, each right after the NUL of the one before; the last
// one's NUL `lastEnd` bytes from the first.
struct KeptText {
    std::int32_t count;
    std::size_t lastEnd;
};

// The text rules of `prepareLines` applied in place, for a caller that fills
// the table itself as it walks the lines. `numbered` (if not null) learns
// where each line came from, as for `prepareNumberedLines`.
KeptText applyTextRules(char* text, const LineNumbers* numbered);

// A table with room for `count` lines and none in it yet: a block of `blocks`
// ("Trouble allocating memory for poet file\n" if refused).
Status newLineTable(BlockRegistry& blocks, std::int32_t count, LineTable& table);

// The lines of a table that begin with "&", as the walk that made the table
// met them, so that a search for texts that begin so need not walk it: the
// first kRoom of them in order, and how many there are. Zero-initialised it
// was never walked, and tells nothing.
struct AmpersandLines {
    static constexpr std::int32_t kRoom = 16;
    bool walked;
    std::int32_t count;
    std::int32_t lines[kRoom];
};

// Notes line `index`, which begins with "&", after every line noted before.
inline void noteAmpersandLine(AmpersandLines& marked, std::int32_t index) {
    if (marked.count < AmpersandLines::kRoom) marked.lines[marked.count] = index;
    ++marked.count;
}

// The index of the first line equal to `text`, or `table.count` if none is.
std::int32_t findLine(LineTable table, const char* text);

// `findLine` for each of `texts` at once, in one walk over the table; `found`
// has room for one index per text.
void findLines(LineTable table, std::span<const char* const> texts, std::span<std::int32_t> found);

// `findLines`, among the lines of `marked` alone where it holds every line of
// `table` that begins with "&" and every text begins so too; over the whole
// table otherwise.
void findLines(LineTable table, const AmpersandLines& marked, std::span<const char* const> texts,
               std::span<std::int32_t> found);

}  // namespace bardolex
