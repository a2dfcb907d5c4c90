// Finding a byte in a short text, such as a type name, and copying a short
// piece of text, where a call to memchr or memcpy would cost more than the
// text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bardolex {

// The place of the lowest bit set in `bits`, which must not be 0. The walks
// take it for every byte they stop at. On x86-64 it is the instruction
// alone: its 64-bit result is an index as it stands, where compilers widen
// the int of std::countr_zero, and they also zero its register first for
// the processors before 2015 that waited on the register's old value.
[[gnu::always_inline]] inline std::size_t lowestSet(std::uint64_t bits) {
#if defined(__x86_64__) && defined(__GNUC__)
    std::uint64_t place;
    asm("tzcnt %1, %0" : "=r"(place) : "r"(bits) : "cc");
    return place;
#else
    return static_cast<std::size_t>(std::countr_zero(bits));
#endif
}

// The first `byte` of text[from, size), or `text.size()`. Eight bytes at a
// time while eight are left, then one at a time.
inline std::size_t findByte(std::string_view text, std::size_t from, char byte) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kLow = 0x0101010101010101u;
        constexpr std::uint64_t kHigh = 0x8080808080808080u;
        const std::uint64_t pattern = kLow * static_cast<unsigned char>(byte);
        for (; from + 8 <= text.size(); from += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + from, sizeof word);
            word ^= pattern;
            // The lowest byte flagged is the first match exactly.
            const std::uint64_t found = (word - kLow) & ~word & kHigh;
            if (found != 0) return from + lowestSet(found) / 8;
        }
    }
    while (from < text.size() && text[from] != byte) ++from;
    return from;
}

// As `byteMask` for the first `size` bytes only, at most sixteen: the end of
// a text, where sixteen cannot be read.
inline std::uint32_t shortByteMask(const char* bytes, std::size_t size, char byte) {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < size; ++i)
        mask |= static_cast<std::uint32_t>(bytes[i] == byte) << i;
    return mask;
}

// `byteMask` without vector instructions, for the machines without SSE2
// (WebAssembly among them): eight bytes a word, the top bit of each byte
// that equals `byte` found exactly, then the eight gathered by one product.
inline std::uint32_t wordByteMask(const char* bytes, char byte) {
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t pattern = 0x0101010101010101u * static_cast<unsigned char>(byte);
        const auto half = [&](const char* at) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            word ^= pattern;
            constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
            const std::uint64_t equal = ~(((word & kLow7) + kLow7) | word) & ~kLow7;
            return static_cast<std::uint32_t>(((equal >> 7) * 0x0102040810204080u) >> 56);
        };
        return half(bytes) | half(bytes + 8) << 8;
    }
    return shortByteMask(bytes, 16, byte);
}

// Bit i set for each byte i of the sixteen at `bytes` that is `byte`; all
// sixteen must be readable. A step of a scan that looks at sixteen bytes at
// once, where a call to memchr for each find costs more than most lines.
inline std::uint32_t byteMask(const char* bytes, char byte) {
#if defined(__SSE2__)
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(byte))));
#else
    return wordByteMask(bytes, byte);
#endif
}

// As `byteMask` for the 32 bytes at `bytes`, all readable: a step that holds
// most lines of a poet file whole.
inline std::uint32_t wideByteMask(const char* bytes, char byte) {
    return byteMask(bytes, byte) | byteMask(bytes + 16, byte) << 16;
}

// Bit i set for each byte i of the 32 at `bytes` that is `one` or `other`,
// all readable: one mask of two bytes costs little more than one of either.
inline std::uint32_t wideEitherMask(const char* bytes, char one, char other) {
#if defined(__SSE2__)
    const auto half = [&](const char* at) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(one)),
                                           _mm_cmpeq_epi8(chunk, _mm_set1_epi8(other)))));
    };
    return half(bytes) | half(bytes + 16) << 16;
#else
    return wideByteMask(bytes, one) | wideByteMask(bytes, other);
#endif
}

// As `wideByteMask` for the first `size` bytes only, fewer than 32.
inline std::uint32_t shortWideByteMask(const char* bytes, std::size_t size, char byte) {
    return size >= 16 ? byteMask(bytes, byte) | shortByteMask(bytes + 16, size - 16, byte) << 16
                      : shortByteMask(bytes, size, byte);
}

// As `wideEitherMask` for the first `size` bytes only, fewer than 32.
inline std::uint32_t shortWideEitherMask(const char* bytes, std::size_t size, char one,
                                         char other) {
    return shortWideByteMask(bytes, size, one) | shortWideByteMask(bytes, size, other);
}

// Bit i for each byte i of the 64 at `bytes` that is `one` or `other`, among
// the first `size` of them where fewer than 64 may be read: a step of a walk
// over a whole text, where most lines are shorter than a step.
inline std::uint64_t stepEitherMask(const char* bytes, std::size_t size, char one, char other) {
    if (size >= 64) {
        return wideEitherMask(bytes, one, other) |
               std::uint64_t{wideEitherMask(bytes + 32, one, other)} << 32;
    }
    if (size >= 32) {
        return wideEitherMask(bytes, one, other) |
               std::uint64_t{shortWideEitherMask(bytes + 32, size - 32, one, other)} << 32;
    }
    return shortWideEitherMask(bytes, size, one, other);
}

// Walks the text from `at` to `limit` 64 bytes a step, and calls
// take.template operator()<Roomy>(step, events) with each step's mask of
// `one` and `other` (as `stepEitherMask`) until it returns false or the text
// ends; `step` is of `at`'s type. `Roomy` is true while `Room` bytes after
// every byte of the step may be read as well, so that what may be read is
// tested once a step, not at each event.
template <std::size_t Room, typename Char, typename Take>
[[gnu::always_inline]] inline void walkSteps(Char* at, const char* limit, char one, char other,
                                             Take& take) {
    bool walking = true;
    // Where fewer than a step and its room are left: the walk compares its
    // place with it, where it would measure what is left at every step.
    const auto bytes = static_cast<std::size_t>(limit - at);
    Char* const roomyEnd = at + (bytes >= 64 + Room ? (bytes - Room) / 64 * 64 : 0);
    for (; walking && at != roomyEnd; at += 64) {
        walking = take.template operator()<true>(at, stepEitherMask(at, 64, one, other));
    }
    for (; walking && at < limit; at += 64) {
        walking = take.template operator()<false>(
            at, stepEitherMask(at, static_cast<std::size_t>(limit - at), one, other));
    }
}

// As `byteMask` for the bytes of text[at, end), fewer than sixteen, where no
// byte after `end` may be read: when the text from `begin` holds sixteen, the
// last sixteen are looked at again, and one at a time otherwise.
inline std::uint32_t lastByteMask(const char* begin, const char* at, const char* end, char byte) {
    const auto left = static_cast<std::size_t>(end - at);
    if (end - begin >= 16) return byteMask(end - 16, byte) >> (16 - left);
    return shortByteMask(at, left, byte);
}

// Copies a piece of `Width` to twice `Width` bytes as its first and its last
// `Width`, which may overlap: both are read before either is written.
template <std::size_t Width>
inline void copyEnds(char* to, const char* from, std::size_t size) {
    char head[Width];
    char tail[Width];
    std::memcpy(head, from, Width);
    std::memcpy(tail, from + size - Width, Width);
    std::memcpy(to, head, Width);
    std::memcpy(to + size - Width, tail, Width);
}

// Copies `size` bytes from `from` to `to`, which do not overlap, and returns
// the end of the copy. Most pieces of a line are a few bytes, where a call to
// memcpy costs more than they.
inline char* copyPiece(char* to, const char* from, std::size_t size) {
    if (size >= 8 && size <= 16) {
        copyEnds<8>(to, from, size);
    } else if (size >= 4 && size < 8) {
        copyEnds<4>(to, from, size);
    } else if (size > 16 && size <= 32) {
        copyEnds<16>(to, from, size);
    } else if (size > 32) {
        std::memcpy(to, from, size);
    } else {
        for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
    }
    return to + size;
}

// Copies the 64 bytes at `from` to `to`, which may overlap them: all are
// read before any is written.
inline void moveStep(char* to, const char* from) {
#if defined(__SSE2__)
    __m128i parts[4];
    for (int i = 0; i < 4; ++i) {
        parts[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * i));
    }
    for (int i = 0; i < 4; ++i) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * i), parts[i]);
    }
#else
    char bytes[64];
    std::memcpy(bytes, from, sizeof bytes);
    std::memcpy(to, bytes, sizeof bytes);
#endif
}

// As `copyPiece` for fewer than 64 bytes, where `to` may overlap `from` if
// it is not after it, as the rest of a line moved towards the front of its
// own text: both ends are read before either is written, or one byte at a
// time.
inline void moveShortPiece(char* to, const char* from, std::size_t size) {
    if (size >= 32) {
        copyEnds<32>(to, from, size);
    } else if (size >= 16) {
        copyEnds<16>(to, from, size);
    } else if (size >= 8) {
        copyEnds<8>(to, from, size);
    } else if (size >= 4) {
        copyEnds<4>(to, from, size);
    } else {
        for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
    }
}

}  // namespace bardolex
