#include "composer/substitute.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/bytes.h"

namespace bardolex {

namespace {

// The first occurrence of `placeholder` in text[from, end), or kNone.
std::size_t find(const char* text, std::size_t from, std::size_t end,
                 std::string_view placeholder) {
    while (from < end) {
        // Only a byte equal to the placeholder's first can begin a match, and
        // memchr skips to the next one far faster than comparing at each byte.
        const auto* candidate =
            static_cast<const char*>(std::memchr(text + from, placeholder.front(), end - from));
        if (candidate == nullptr) return kNone;
        from = static_cast<std::size_t>(candidate - text);
        // Placeholders are a few bytes, and most candidates differ in the
        // second: comparing byte by byte is quicker than a call to memcmp.
        if (end - from >= placeholder.size()) {
            std::size_t same = 1;
            while (same < placeholder.size() && text[from + same] == placeholder[same]) ++same;
            if (same == placeholder.size()) return from;
        }
        ++from;
    }
    return kNone;
}

}  // namespace

// The scan works on the text as the replacements so far have made it: the
// output written so far, then the input not yet read. The output is built in
// the buffer's room behind the line and moved over the line at the end, so
// each byte is copied a bounded number of times however many matches there are.
Status replaceAll(std::string_view placeholder, std::string_view replacement, TextBuffer& buffer,
                  std::int32_t start) {
    const auto first = static_cast<std::size_t>(start);
    const std::size_t end = first + std::strlen(buffer.data + first);
    std::size_t match = find(buffer.data, first, end, placeholder);
    if (match == kNone) return Status{};

    const bool recurs = replacement.find(placeholder, 1) != std::string_view::npos;
    const std::size_t out = end + 1;  // where the output starts
    std::size_t written = 0;
    std::size_t read = first;  // the next input byte
    // Room for `count` more output bytes, or null when it is refused; the
    // block may move, so sources in it are taken only afterwards.
    Status failed;
    const auto makeRoom = [&](std::size_t count) -> char* {
        const auto keep = static_cast<std::int64_t>(out + written);
        if (Status status = reserveText(buffer, keep + static_cast<std::int64_t>(count) + 1, keep);
            !status.ok()) {
            failed = status;
            return nullptr;
        }
        return buffer.data + out + written;
    };
    const auto appendReplacement = [&] {
        char* to = makeRoom(replacement.size());
        if (to == nullptr) return false;
        std::memcpy(to, replacement.data(), replacement.size());
        written += replacement.size();
        return true;
    };
    const auto appendInput = [&](std::size_t count) {
        char* to = makeRoom(count);
        if (to == nullptr) return false;
        std::memcpy(to, buffer.data + read, count);
        written += count;
        read += count;
        return true;
    };
    // A byte of the text being scanned: the output, then the unread input.
    const auto at = [&](std::size_t position) {
        if (position < written) return buffer.data[out + position];
        const std::size_t input = read + (position - written);
        return input < end ? buffer.data[input] : '\0';
    };
    // `position` is a match in the text being scanned, counted from `first`.
    for (std::size_t position = match - first;;) {
        if (position > written && !appendInput(position - written)) return failed;
        const std::size_t fromOutput = std::min(written - position, placeholder.size());
        written = position;
        read += placeholder.size() - fromOutput;
        if (!appendReplacement()) return failed;

        // The scan moves on by one byte, so a match may begin inside the
        // replacement and run on into the input; unless the replacement holds
        // the placeholder again, when it resumes after the replacement.
        position += recurs ? replacement.size() : 1;
        for (; position < written; ++position) {
            const auto* candidate = static_cast<const char*>(
                std::memchr(buffer.data + out + position, placeholder.front(), written - position));
            if (candidate == nullptr) {
                position = written;
                break;
            }
            position = static_cast<std::size_t>(candidate - (buffer.data + out));
            std::size_t k = 1;
            while (k < placeholder.size() && at(position + k) == placeholder[k]) ++k;
            if (k == placeholder.size()) break;
        }
        if (position >= written) {
            const std::size_t from = read + (position - written);
            match = from < end ? find(buffer.data, from, end, placeholder) : kNone;
            if (match == kNone) break;
            position = written + (match - read);
        }
    }
    if (!appendInput(end - read)) return failed;
    std::memmove(buffer.data + first, buffer.data + out, written);
    buffer.data[first + written] = '\0';
    return Status{};
}

namespace {

// A one-pass replacement gives up, for the sequence of replacements, on a
// text with more matches than this: no line of a poem comes near.
constexpr std::size_t kMaxOnePassMatches = 32;

// Whether `placeholder` (at least two bytes, the first a "*") is at
// text[at], which holds a "*", with `left` bytes from there.
bool placeholderAt(std::string_view placeholder, const char* text, std::size_t at,
                   std::size_t left) {
    if (left < placeholder.size()) return false;
    std::size_t same = 1;
    // Most placeholders are four bytes or five: their first four are one word.
    if (placeholder.size() >= 4) {
        std::uint32_t want;
        std::uint32_t have;
        std::memcpy(&want, placeholder.data(), sizeof want);
        std::memcpy(&have, text + at, sizeof have);
        if (want != have) return false;
        same = 4;
    }
    while (same < placeholder.size() && text[at + same] == placeholder[same]) ++same;
    return same == placeholder.size();
}

// The substitution whose placeholder starts at text[at], which holds a "*":
// the first that matches, as the first to be replaced takes it. Null if none.
const Substitution* matchAt(std::span<const Substitution> substitutions, const char* text,
                            std::size_t at, std::size_t end) {
    for (const Substitution& substitution : substitutions) {
        if (placeholderAt(substitution.placeholder, text, at, end - at)) return &substitution;
    }
    return nullptr;
}

// The longest placeholder of the substitutions.
std::size_t longestPlaceholder(std::span<const Substitution> substitutions) {
    std::size_t longest = 0;
    for (const Substitution& substitution : substitutions) {
        longest = std::max(longest, substitution.placeholder.size());
    }
    return longest;
}

// Whether a replacement that is made can be made in the same pass as the
// others: it is not empty and holds no "*", so that no match can begin
// inside it, nor a byte be skipped after it (no placeholder holds a "*"
// after its first byte either). A substitution without a match in the text
// changes nothing whatever its replacement, so only those matched are asked.
bool isInert(std::string_view replacement) {
    const char* bytes = replacement.data();
    const std::size_t size = replacement.size();
    if (size == 0) return false;
    if (size < 8) {
        for (std::size_t i = 0; i < size; ++i) {
            if (bytes[i] == '*') return false;
        }
        return true;
    }
    // Eight bytes at a time, the last eight overlapping the others: a byte
    // of a word that equals "*" is a zero byte of the word xor eight stars.
    constexpr std::uint64_t kStars = 0x2A2A2A2A2A2A2A2Au;
    constexpr std::uint64_t kLow = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    const auto hasStar = [&](std::size_t at) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        word ^= kStars;
        return ((word - kLow) & ~word & kHigh) != 0;
    };
    for (std::size_t at = 0; at + 8 < size; at += 8) {
        if (hasStar(at)) return false;
    }
    return !hasStar(size - 8);
}

}  // namespace

// With inert replacements, and no two "*" of the text closer than the
// longest placeholder, no replacement can touch the bytes after another "*"
// before its own turn: each "*" starts a match of a later placeholder exactly
// when it starts one in the text as it is. So the matches are found in one
// scan and replaced in one copy.
Status replaceEach(std::span<const Substitution> substitutions, TextBuffer& buffer,
                   std::int32_t start) {
    auto length = static_cast<std::int32_t>(std::strlen(buffer.data + start));
    return replaceEach(substitutions, buffer, start, length);
}

Status replaceEach(std::span<const Substitution> substitutions, TextBuffer& buffer,
                   std::int32_t start, std::int32_t& length) {
    return replaceEach(substitutions, 0, buffer, start, length);
}

Status replaceEach(std::span<const Substitution> substitutions, std::size_t longest,
                   TextBuffer& buffer, std::int32_t start, std::int32_t& length) {
    struct Match {
        std::size_t at;
        const Substitution* substitution;
    };
    const auto first = static_cast<std::size_t>(start);
    const std::size_t end = first + static_cast<std::size_t>(length);
    Match matches[kMaxOnePassMatches];
    std::size_t count = 0;
    std::size_t grownEnd = end;
    // Needed from the second star on only, when the caller did not say.
    bool onePass = true;
    // Every star is looked at, sixteen bytes a step: most lines hold three
    // or four, where a search for each costs a call.
    const char* const scanned = buffer.data;
    std::size_t last = kNone;
    for (std::size_t step = first; onePass && step < end; step += 16) {
        std::uint32_t stars =
            end - step >= 16 ? byteMask(scanned + step, '*')
                             : lastByteMask(scanned + first, scanned + step, scanned + end, '*');
        for (; onePass && stars != 0; stars &= stars - 1) {
            const std::size_t at = step + static_cast<std::size_t>(std::countr_zero(stars));
            if (last != kNone && longest == 0) longest = longestPlaceholder(substitutions);
            onePass = last == kNone || at - last >= longest;
            last = at;
            const Substitution* match = matchAt(substitutions, scanned, at, end);
            if (match == nullptr) continue;
            onePass = onePass && count < kMaxOnePassMatches &&
                      (match->inert || isInert(match->replacement));
            if (onePass) matches[count++] = Match{at, match};
            grownEnd = grownEnd + match->replacement.size() - match->placeholder.size();
        }
    }
    if (!onePass) {
        for (const Substitution& substitution : substitutions) {
            if (Status status =
                    replaceAll(substitution.placeholder, substitution.replacement, buffer, start);
                !status.ok()) {
                return status;
            }
        }
        length = static_cast<std::int32_t>(std::strlen(buffer.data + first));
        return Status{};
    }
    if (count == 0) return Status{};
    // Built in the room behind the text, where nothing is written over
    // before it is read, then moved over it.
    const std::size_t out = end + 1;
    if (Status status = reserveText(buffer, static_cast<std::int64_t>(out + grownEnd - first) + 1,
                                    static_cast<std::int64_t>(out));
        !status.ok()) {
        return status;
    }
    char* text = buffer.data;
    std::size_t written = out;
    std::size_t read = first;
    for (const Match& match : std::span(matches, count)) {
        copyPiece(text + written, text + read, match.at - read);
        written += match.at - read;
        const std::string_view replacement = match.substitution->replacement;
        copyPiece(text + written, replacement.data(), replacement.size());
        written += replacement.size();
        read = match.at + match.substitution->placeholder.size();
    }
    copyPiece(text + written, text + read, end - read);
    written += end - read;
    std::memmove(text + first, text + out, written - out);
    text[first + written - out] = '\0';
    length = static_cast<std::int32_t>(written - out);
    return Status{};
}

}  // namespace bardolex
