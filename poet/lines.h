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

// Prepares `text` in place: it ends at its first NUL, loses every carriage
// return, its comment lines (";" first) and its blank lines, and each line
// loses its trailing spaces and tabs. Sets `table` to the lines left; a text
// that ends with a line feed ends with an empty line. The table is a block
// of `blocks` ("Trouble allocating memory for poet file\n" if refused).
Status prepareLines(BlockRegistry& blocks, char* text, LineTable& table);

// As `prepareLines`, and calls take(context, number) for each prepared line,
// in order: the line of the original text it came from, counting from 1 at
// every line feed before the first NUL (a lone carriage return ends no line).
// The empty line after a final line feed gets the number after the last
// line. Lint keeps these numbers, and the loader for a caller that
// explains poems.
struct LineNumbers {
    void (*take)(void* context, std::int32_t number);
    void* context;
};
Status prepareNumberedLines(BlockRegistry& blocks, char* text, LineNumbers numbered,
                            LineTable& table);

// As `prepareLines`, and calls visit(context, index, count, line) for every
// line in order as the table of `count` lines is filled, while the line is at
// hand: the walk of the lines that the loader's type discovery shares. A
// visit that returns false stops the walk; the status is then ok and the
// visitor keeps its own failure.
using LineVisitor = bool (*)(void* context, std::int32_t index, std::int32_t count,
                             std::string_view line);
Status prepareLines(BlockRegistry& blocks, char* text, LineVisitor visit, void* context,
                    LineTable& table);

// Both: the numbers of the lines as they are kept (unless `numbered` is
// null), then the visits as the table is filled.
Status prepareLines(BlockRegistry& blocks, char* text, const LineNumbers* numbered,
                    LineVisitor visit, void* context, LineTable& table);

// The index of the first line equal to `text`, or `table.count` if none is.
std::int32_t findLine(LineTable table, const char* text);

// `findLine` for each of `texts` at once, in one walk over the table; `found`
// has room for one index per text.
void findLines(LineTable table, std::span<const char* const> texts, std::span<std::int32_t> found);

}  // namespace bardolex
