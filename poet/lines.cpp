#include "poet/lines.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/tracked_memory.h"
#include "poet/messages.h"

namespace bardolex {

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

// One pass moves every line worth keeping to the front, its trailing blanks
// dropped and its line feed turned into a NUL; returns how many lines the
// table will hold. `numbered` (if not null) learns where each came from.
std::int32_t keepLines(char* text, std::size_t length, const LineNumbers* numbered) {
    const char* const end = text + length;
    char* kept = text;
    std::int32_t count = 0;
    std::int32_t number = 1;
    // An empty text is one empty line, as is what follows a final line feed.
    bool lastHadFeed = true;
    for (const char* start = text; start < end; ++number) {
        const auto* feed = static_cast<const char*>(
            std::memchr(start, '\n', static_cast<std::size_t>(end - start)));
        const char* stop = feed != nullptr ? feed : end;
        while (stop > start && isBlank(stop[-1])) --stop;
        if (stop > start && *start != ';') {
            if (numbered != nullptr) numbered->take(numbered->context, number);
            const auto size = static_cast<std::size_t>(stop - start);
            if (kept != start) std::memmove(kept, start, size);
            kept += size;
            *kept++ = '\0';
            ++count;
            lastHadFeed = feed != nullptr;
        }
        start = feed != nullptr ? feed + 1 : end;
    }
    if (lastHadFeed) {
        if (numbered != nullptr) numbered->take(numbered->context, number);
        *kept = '\0';
        ++count;
    }
    return count;
}

Status prepare(BlockRegistry& blocks, char* text, const LineNumbers* numbered, LineVisitor visit,
               void* context, LineTable& table) {
    const std::size_t length = deleteCarriageReturns(text);
    const std::int32_t count = keepLines(text, length, numbered);
    table = LineTable{nullptr, 0};
    char** lines = nullptr;
    if (Status status = trackedArray(blocks, count, messages::kNoRoomForLines, lines);
        !status.ok()) {
        return status;
    }
    char* line = text;
    std::int32_t filled = 0;
    while (filled < count) {
        lines[filled] = line;
        const std::size_t size = std::strlen(line);
        ++filled;
        if (visit != nullptr && !visit(context, filled - 1, count, std::string_view(line, size))) {
            break;
        }
        line += size + 1;
    }
    // A walk that stopped leaves the lines it reached.
    table = LineTable{lines, filled};
    return Status{};
}

}  // namespace

Status prepareLines(BlockRegistry& blocks, char* text, LineTable& table) {
    return prepare(blocks, text, nullptr, nullptr, nullptr, table);
}

Status prepareLines(BlockRegistry& blocks, char* text, LineVisitor visit, void* context,
                    LineTable& table) {
    return prepare(blocks, text, nullptr, visit, context, table);
}

Status prepareLines(BlockRegistry& blocks, char* text, const LineNumbers* numbered,
                    LineVisitor visit, void* context, LineTable& table) {
    return prepare(blocks, text, numbered, visit, context, table);
}

Status prepareNumberedLines(BlockRegistry& blocks, char* text, LineNumbers numbered,
                            LineTable& table) {
    return prepare(blocks, text, &numbered, nullptr, nullptr, table);
}

void findLines(LineTable table, std::span<const char* const> texts, std::span<std::int32_t> found) {
    std::fill(found.begin(), found.end(), table.count);
    // Most lines differ from every text in their first byte.
    std::array<bool, 256> firstBytes{};
    for (const char* text : texts) firstBytes[static_cast<unsigned char>(text[0])] = true;
    std::size_t missing = texts.size();
    for (std::int32_t i = 0; i < table.count && missing > 0; ++i) {
        const char* line = table.lines[i];
        if (!firstBytes[static_cast<unsigned char>(line[0])]) continue;
        for (std::size_t k = 0; k < texts.size(); ++k) {
            if (found[k] == table.count && std::strcmp(line, texts[k]) == 0) {
                found[k] = i;
                --missing;
            }
        }
    }
}

std::int32_t findLine(LineTable table, const char* text) {
    std::int32_t found = table.count;
    findLines(table, std::span(&text, 1), std::span(&found, 1));
    return found;
}

}  // namespace bardolex
