// Line preparation: the text rules of a poet file applied in place, and the
// table of the lines that remain.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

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
// loses its trailing spaces and tabs. Returns the table of the lines left; a
// text that ends with a line feed ends with an empty line. The table is a
// tracked block ("Trouble allocating memory for poet file\n" if refused).
LineTable prepareLines(char* text);

// As `prepareLines`, and calls visit(context, index, count, line) for every
// line in order as the table of `count` lines is filled, while the line is at
// hand: the walk of the lines that the loader's type discovery shares.
using LineVisitor = void (*)(void* context, std::int32_t index, std::int32_t count,
                             std::string_view line);
LineTable prepareLines(char* text, LineVisitor visit, void* context);

// As `prepareLines`, and calls take(context, number) for each prepared line,
// in order: the line of the original text it came from, counting from 1 at
// every line feed before the first NUL (a lone carriage return ends no line).
// The empty line after a final line feed gets the number after the last
// line. Lint keeps these numbers; the loader never needs them.
struct LineNumbers {
    void (*take)(void* context, std::int32_t number);
    void* context;
};
LineTable prepareNumberedLines(char* text, LineNumbers numbered);

// The index of the first line equal to `text`, or `table.count` if none is.
std::int32_t findLine(LineTable table, const char* text);

// `findLine` for each of `texts` at once, in one walk over the table; `found`
// has room for one index per text.
void findLines(LineTable table, std::span<const char* const> texts, std::span<std::int32_t> found);

}  // namespace bardolex
