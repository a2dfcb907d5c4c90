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

// The first carriage return of `text`, or its NUL where it has none.
char* firstCarriageReturn(char* text) {
#if defined(__GLIBC__)
    // Both in one pass over a text that is often larger than the caches.
    return strchrnul(text, '\r');
#else
    const std::size_t length = std::strlen(text);
    auto* found = static_cast<char*>(std::memchr(text, '\r', length));
    return found != nullptr ? found : text + length;
#endif
}

// Ends `text` at its first NUL, without its carriage returns; returns its
// new length.
std::size_t deleteCarriageReturns(char* text) {
    char* const first = firstCarriageReturn(text);
    if (*first == '\0') return static_cast<std::size_t>(first - text);
    char* const last = first + std::strlen(first);
    char* const end = std::remove(first, last, '\r');
    *end = '\0';
    return static_cast<std::size_t>(end - text);
}

// The lines of a text, moved to its front as they are read: 64 bytes are
// copied a step to where the current line is kept, and the line feeds of the
// step are then looked at in that copy. Most lines are kept whole, so the
// copy is already in place when a line ends; a line that is dropped or loses
// trailing blanks moves the rest of its step back once. Where a search for
// each feed and a copy of each line cost a call apiece, most lines are too
// short to pay for either.
class LineMover {
  public:
    LineMover(char* text, const char* end) : step_(text), end_(end), kept_(text), start_(text) {}

    // Calls decide(line, length) for every line of the text that ends with a
    // feed, in order, with the kept copy of the line and its length without
    // trailing blanks; a line it keeps (returns true for) ends with a NUL in
    // place of those blanks, and one it drops leaves no byte behind. The last
    // line, the one without a feed, is left for the caller, at the kept end.
    struct Last {
        char* line;          // the kept copy of its bytes
        std::size_t bytes;   // how many it has
        std::size_t length;  // without its trailing blanks
    };
    template <typename Decide>
    Last moveAll(Decide decide) {
        for (; end_ - step_ >= kStep; step_ += kStep) {
            const std::uint64_t feeds =
                wideByteMask(step_, '\n') | std::uint64_t{wideByteMask(step_ + 32, '\n')} << 32;
            // The copy may land on the step itself.
            moveStep(kept_ + (step_ - start_), step_);
            for (std::uint64_t left = feeds; left != 0; left &= left - 1) {
                endLine(step_ + lowestSet(left), step_ + kStep, decide);
            }
        }
        // The last bytes, fewer than a step, one feed at a time.
        const auto tail = static_cast<std::size_t>(end_ - step_);
        moveShortPiece(kept_ + (step_ - start_), step_, tail);
        const char* const copied = step_ + tail;
        for (;;) {
            const char* keptAt = kept_ + (step_ - start_);
            const auto* feed = static_cast<const char*>(
                std::memchr(keptAt, '\n', static_cast<std::size_t>(copied - step_)));
            if (feed == nullptr) break;
            const char* at = step_ + (feed - keptAt);
            step_ = at + 1;
            endLine(at, copied, decide);
        }
        const auto bytes = static_cast<std::size_t>(end_ - start_);
        return Last{kept_, bytes, trimmed(bytes)};
    }

  private:
    // What `moveStep` moves, and what one word of feeds holds.
    static constexpr std::ptrdiff_t kStep = 64;

    // The length of the kept copy's first `length` bytes without their
    // trailing blanks.
    std::size_t trimmed(std::size_t length) const {
        // Most lines end without a blank.
        if (length == 0 || !isBlank(kept_[length - 1])) [[likely]] {
            return length;
        }
        do {
            --length;
        } while (length > 0 && isBlank(kept_[length - 1]));
        return length;
    }

    // Ends the current line at the feed at `feed` of the text, whose bytes up
    // to `copied` are in the kept copy.
    template <typename Decide>
    [[gnu::always_inline]] void endLine(const char* feed, const char* copied, Decide& decide) {
        const auto whole = static_cast<std::size_t>(feed - start_);
        // Most lines are not empty and end in a byte above the space, which
        // no blank is, told by one test; they are kept whole, where the copy
        // of the step is already where it belongs.
        if (whole != 0 && static_cast<unsigned char>(kept_[whole - 1]) > ' ') [[likely]] {
            if (decide(kept_, whole)) [[likely]] {
                kept_[whole] = '\0';
                kept_ += whole + 1;
            } else {
                moveRest(kept_, whole, feed, copied);
            }
        } else {
            const std::size_t length = trimmed(whole);
            char* next = kept_;
            if (decide(kept_, length)) {
                kept_[length] = '\0';
                next = kept_ + length + 1;
            }
            // Over itself where the line ends in a control byte, no blank.
            moveRest(next, whole, feed, copied);
        }
        start_ = feed + 1;
    }

    // Moves what the step holds after the feed at `feed`, which was copied
    // for a line of `whole` bytes, to `next`, not after it: the line was
    // dropped or lost its trailing blanks.
    void moveRest(char* next, std::size_t whole, const char* feed, const char* copied) {
        moveShortPiece(next, kept_ + whole + 1, static_cast<std::size_t>(copied - feed) - 1);
        kept_ = next;
    }

    const char* step_;  // the next bytes of the text to copy
    const char* end_;
    char* kept_;         // where the current line is kept
    const char* start_;  // where the current line begins in the text
};

// One pass moves every line worth keeping to the front, its trailing blanks
// dropped and its line feed turned into a NUL; returns what is kept.
// `numbered` (if `Numbered`) learns where they came from: a pass of its own
// for each, with nothing to ask at each line.
template <bool Numbered>
KeptText keepLines(char* text, std::size_t length, const LineNumbers* numbered) {
    std::int32_t count = 0;    // the lines kept
    std::int32_t dropped = 0;  // and those dropped: the next line's number is the one after both
    // The run of kept lines that follow on from one another, told once it
    // ends: a kept line then costs nothing, and only a dropped one asks.
    std::int32_t runIndex = 0;
    std::int32_t runNumber = 1;
    const auto tellRun = [&] {
        if (Numbered) numbered->take(numbered->context, runIndex, runNumber);
    };
    const auto drop = [&] {
        if (count > runIndex) tellRun();
        ++dropped;
        runIndex = count;
        runNumber = count + dropped + 1;
    };
    const auto worthKeeping = [](const char* line, std::size_t length) {
        return length > 0 && *line != ';';
    };
    LineMover mover(text, text + length);
    const LineMover::Last last = mover.moveAll([&](const char* line, std::size_t bytes) {
        const bool keep = worthKeeping(line, bytes);
        if (keep) {
            ++count;
        } else {
            drop();
        }
        return keep;
    });
    // An empty text is one empty line, as is what follows a final line feed
    // or a last line that is dropped: the last run holds it, whatever ended.
    const bool keepLast = worthKeeping(last.line, last.length);
    if (!keepLast && last.bytes > 0) drop();
    tellRun();
    char* const lastEnd = last.line + (keepLast ? last.length : 0);
    *lastEnd = '\0';
    return KeptText{count + 1, static_cast<std::size_t>(lastEnd - text)};
}

Status prepare(BlockRegistry& blocks, char* text, const LineNumbers* numbered, LineTable& table) {
    const std::int32_t count = applyTextRules(text, numbered).count;
    if (Status status = newLineTable(blocks, count, table); !status.ok()) return status;
    for (char* line = text; table.count < count; line += std::strlen(line) + 1) {
        table.lines[table.count++] = line;
    }
    return Status{};
}

}  // namespace

KeptText applyTextRules(char* text, const LineNumbers* numbered) {
    const std::size_t length = deleteCarriageReturns(text);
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

namespace {

// Gives line `index` to every text it equals that no line before it did;
// returns how many it took.
std::size_t takeLine(LineTable table, std::int32_t index, std::span<const char* const> texts,
                     std::span<std::int32_t> found) {
    std::size_t taken = 0;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (found[k] == table.count && std::strcmp(table.lines[index], texts[k]) == 0) {
            found[k] = index;
            ++taken;
        }
    }
    return taken;
}

}  // namespace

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
        if (first(i) != 0) missing -= takeLine(table, i, texts, found);
    };
    std::int32_t i = 0;
    // Four lines a step, the most of which none begins like a text.
    for (; i + 4 <= table.count && missing > 0; i += 4) {
        if ((first(i) | first(i + 1) | first(i + 2) | first(i + 3)) == 0) continue;
        for (std::int32_t at = i; at < i + 4; ++at) look(at);
    }
    for (; i < table.count && missing > 0; ++i) look(i);
}

void findLines(LineTable table, const AmpersandLines& marked, std::span<const char* const> texts,
               std::span<std::int32_t> found) {
    const bool ampersandsOnly =
        std::all_of(texts.begin(), texts.end(), [](const char* text) { return text[0] == '&'; });
    if (!marked.walked || marked.count > AmpersandLines::kRoom || !ampersandsOnly) {
        findLines(table, texts, found);
        return;
    }
    std::fill(found.begin(), found.end(), table.count);
    for (const std::int32_t index : std::span(marked.lines, marked.count)) {
        takeLine(table, index, texts, found);
    }
}

std::int32_t findLine(LineTable table, const char* text) {
    std::int32_t found = table.count;
    findLines(table, std::span(&text, 1), std::span(&found, 1));
    return found;
}

}  // namespace bardolex
