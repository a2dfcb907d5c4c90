#include "poet/lines.h"

#include <algorithm>
#include <cstring>

#include "driver/tracked_memory.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Returns the new length of the text.
std::size_t deleteCarriageReturns(char* text) {
    const std::size_t length = std::strlen(text);
    auto* first = static_cast<char*>(std::memchr(text, '\r', length));
    if (first == nullptr) return length;
    char* end = std::remove(first, text + length, '\r');
    *end = '\0';
    return static_cast<std::size_t>(end - text);
}

// The next line feed at or after `from`, or `end` (the text's NUL) if none.
char* nextFeed(char* from, char* end) {
    auto* feed = static_cast<char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
    return feed != nullptr ? feed : end;
}

// Moves the lines worth keeping to the front; returns the kept length. Each
// pass of the loop is one line of the original text, so `numbers` (if not
// null) learns where every kept line came from.
std::size_t dropCommentsAndBlankLines(char* text, std::size_t length,
                                      std::vector<std::int32_t>* numbers) {
    std::size_t kept = 0;
    std::int32_t number = 1;
    for (std::size_t start = 0; start < length; ++number) {
        const auto* feed =
            static_cast<const char*>(std::memchr(text + start, '\n', length - start));
        const std::size_t next =
            feed != nullptr ? static_cast<std::size_t>(feed - text) + 1 : length;
        const bool keep = text[start] != ';' && std::any_of(text + start, text + next, [](char c) {
                              return c != '\n' && !isBlank(c);
                          });
        if (keep) {
            if (numbers != nullptr) numbers->push_back(number);
            // Until the first line is dropped, every kept line is in place.
            if (kept != start) std::memmove(text + kept, text + start, next - start);
            kept += next - start;
        }
        start = next;
    }
    text[kept] = '\0';
    // The empty line that follows a final line feed, or that an empty text is.
    if (numbers != nullptr && (kept == 0 || text[kept - 1] == '\n')) numbers->push_back(number);
    return kept;
}

void trimTrailingBlanks(char* line, char* end) {
    while (end > line && (isBlank(end[-1]) || end[-1] == '\0')) *--end = '\0';
}

LineTable prepare(char* text, std::vector<std::int32_t>* numbers) {
    std::size_t length = deleteCarriageReturns(text);
    length = dropCommentsAndBlankLines(text, length, numbers);
    char* const end = text + length;

    std::int32_t count = 1;
    for (char* feed = nextFeed(text, end); feed != end; feed = nextFeed(feed + 1, end)) ++count;
    auto** lines = trackedAllocArray<char*>(count, "Trouble allocating memory for poet file\n");
    char* start = text;
    for (std::int32_t i = 0; i < count; ++i) {
        lines[i] = start;
        char* feed = nextFeed(start, end);
        *feed = '\0';  // the last line's "feed" is the text's own NUL
        trimTrailingBlanks(start, feed);
        start = feed + 1;
    }
    return LineTable{lines, count};
}

}  // namespace

LineTable prepareLines(char* text) { return prepare(text, nullptr); }

LineTable prepareNumberedLines(char* text, std::vector<std::int32_t>& numbers) {
    return prepare(text, &numbers);
}

std::int32_t findLine(LineTable table, const char* text) {
    for (std::int32_t i = 0; i < table.count; ++i) {
        // Most lines differ from a keyword in their first byte.
        if (table.lines[i][0] == text[0] && std::strcmp(table.lines[i], text) == 0) return i;
    }
    return table.count;
}
