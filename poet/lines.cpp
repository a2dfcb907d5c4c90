#include "poet/lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "base/bytes.h"
#include "base/tracked_memory.h"
#include "poet/messages.h"

namespace bardolex {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Returns the new length of the text.
std::size_t deleteCarriageReturns(char* text, std::size_t length) {
    auto* first = static_cast<char*>(std::memchr(text, '\r', length));
    if (first == nullptr) return length;
    char* end = std::remove(first, text + length, '\r');
    *end = '\0';
    return static_cast<std::size_t>(end - text);
}

// The line feeds of a text, in order: sixteen bytes are looked at a step, and
// the feeds of a step are kept until asked for, where a search for each
// feed costs a call that most lines are too short to pay for.
class LineFeeds {
  public:
    LineFeeds(const char* text, const char* end) : step_(text), end_(end) {}

    // The first feed at or after `from`, or the text's end once there is
    // none. `from` never goes back; the bytes before it may change between
    // calls, and none after it.
    const char* next(const char* from) {
        for (;;) {
            for (; feeds_ != 0; feeds_ &= feeds_ - 1) {
                const char* feed = kept_ + std::countr_zero(feeds_);
                if (feed >= from) {
                    feeds_ &= feeds_ - 1;
                    return feed;
                }
            }
            if (end_ - step_ < 16) break;
            kept_ = step_;
            step_ += 16;
            feeds_ = byteMask(kept_, '\n');
        }
        // The last few bytes, fewer than a step.
        const char* look = std::max(step_, from);
        const auto* feed = static_cast<const char*>(
            std::memchr(look, '\n', static_cast<std::size_t>(end_ - look)));
        return feed != nullptr ? feed : end_;
    }

  private:
    const char* step_;  // the next sixteen bytes to look at
    const char* end_;
    const char* kept_ = nullptr;  // the step whose feeds are kept
    std::uint32_t feeds_ = 0;
};

// One pass moves every line worth keeping to the front, its trailing blanks
// dropped and its line feed turned into a NUL; returns how many lines the
// table will hold. `numbered` (if `Numbered`) learns where they came from:
// a pass of its own for each, with nothing to ask at each line.
template <bool Numbered>
std::int32_t keepLines(char* text, std::size_t length, const LineNumbers* numbered) {
    const char* const end = text + length;
    char* kept = text;
    std::int32_t count = 0;
    std::int32_t number = 1;
    std::int32_t following = 0;  // the number of a line that follows on from the last kept
    const auto tell = [&] {
        if (Numbered && number != following) {
            numbered->take(numbered->context, count, number);
        }
        following = number + 1;
    };
    // An empty text is one empty line, as is what follows a final line feed.
    bool lastHadFeed = true;
    LineFeeds feeds(text, end);
    for (const char* start = text; start < end; ++number) {
        const char* feed = feeds.next(start);
        const char* stop = feed;
        while (stop > start && isBlank(stop[-1])) --stop;
        if (stop > start && *start != ';') {
            tell();
            kept = movePiece(kept, start, static_cast<std::size_t>(stop - start));
            *kept++ = '\0';
            ++count;
            lastHadFeed = feed != end;
        }
        start = feed < end ? feed + 1 : end;
    }
    if (lastHadFeed) {
        tell();
        *kept = '\0';
        ++count;
    }
    return count;
}

Status prepare(BlockRegistry& blocks, char* text, const LineNumbers* numbered, LineTable& table) {
    std::size_t readable = 0;
    const std::int32_t count = applyTextRules(text, numbered, readable);
    if (Status status = newLineTable(blocks, count, table); !status.ok()) return status;
    for (char* line = text; table.count < count; line += std::strlen(line) + 1) {
        table.lines[table.count++] = line;
    }
    return Status{};
}

}  // namespace

std::int32_t applyTextRules(char* text, const LineNumbers* numbered, std::size_t& readable) {
    readable = std::strlen(text) + 1;
    const std::size_t length = deleteCarriageReturns(text, readable - 1);
    return numbered != nullptr ? keepLines<true>(text, length, numbered)
                               : keepLines<false>(text, length, nullptr);
}

Status newLineTable(BlockRegistry& blocks, std::int32_t count, LineTable& table) {
    table = LineTable{nullptr, 0};
    return trackedArray(blocks, count, messages::kNoRoomForLines, table.lines);
}

Status prepareLines(BlockRegistry& blocks, char* text, LineTable& table) {
    return prepare(blocks, text, nullptr, table);
}

Status prepareNumberedLines(BlockRegistry& blocks, char* text, LineNumbers numbered,
                            LineTable& table) {
    return prepare(blocks, text, &numbered, table);
}

void findLines(LineTable table, std::span<const char* const> texts, std::span<std::int32_t> found) {
    std::fill(found.begin(), found.end(), table.count);
    // Most lines differ from every text in their first byte.
    std::array<bool, 256> firstBytes{};
    for (const char* text : texts) firstBytes[static_cast<unsigned char>(text[0])] = true;
    // 1 for a line that begins as some text does, so that four are told by one test.
    const auto first = [&](std::int32_t i) -> unsigned {
        return firstBytes[static_cast<unsigned char>(table.lines[i][0])];
    };
    std::size_t missing = texts.size();
    const auto look = [&](std::int32_t i) {
        if (first(i) == 0) return;
        for (std::size_t k = 0; k < texts.size(); ++k) {
            if (found[k] == table.count && std::strcmp(table.lines[i], texts[k]) == 0) {
                found[k] = i;
                --missing;
            }
        }
    };
    std::int32_t i = 0;
    // Four lines a step, the most of which none begins like a text.
    for (; i + 4 <= table.count && missing > 0; i += 4) {
        if ((first(i) | first(i + 1) | first(i + 2) | first(i + 3)) == 0) continue;
        for (std::int32_t at = i; at < i + 4; ++at) look(at);
    }
    for (; i < table.count && missing > 0; ++i) look(i);
}

std::int32_t findLine(LineTable table, const char* text) {
    std::int32_t found = table.count;
    findLines(table, std::span(&text, 1), std::span(&found, 1));
    return found;
}

}  // namespace bardolex
