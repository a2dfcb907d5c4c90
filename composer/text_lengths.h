// The lengths of a Poet's texts, kept beside it by a caller that writes many
// poems from it, so that a text is measured once rather than by every line
// that uses it. Each length is filled the first time a poem needs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "poet/model.h"

namespace bardolex {

// Threads that share a Poet share its lengths: whichever measures a text
// first stores its length, always the same value, so relaxed atomics are
// enough. One holds the length plus one, and 0 until the text is measured:
// a room of them starts as zeros, which the system gives without writing
// them, so that a large file's room takes no memory until poems need it.
using KeptLength = std::int32_t;

// Its pointers are to lengths that a poem may fill in, so a const
// TextLengths is all a poem needs.
struct TextLengths {
    KeptLength* exclamations;
    KeptLength* nouns;
    KeptLength* verbs;
    KeptLength* qualities;  // type t's from qualityStarts[t] on
    const std::int32_t* qualityStarts;
};

// How many texts `poet` holds, one length each.
std::size_t textCount(const Poet& poet);

// Gives back a room of lengths: one mapped from the system, of `mapped`
// bytes, or else one from calloc.
struct FreeLengths {
    std::size_t mapped = 0;
    void operator()(KeptLength* room) const;
};

// The lengths of one poet's texts with the room that holds them, for a
// caller that keeps them beside the poet.
struct TextLengthRoom {
    std::unique_ptr<KeptLength[], FreeLengths> room;
    std::unique_ptr<std::int32_t[]> qualityStarts;
    TextLengths lengths{};
};

// Makes room in `kept` for the lengths of `poet`'s texts, none of them
// measured yet. False, `kept` then empty, when the heap refuses the room.
bool keepTextLengths(const Poet& poet, TextLengthRoom& kept);

// `text`, its length taken from `kept` or measured and stored there; measured
// every time when `kept` is null.
inline std::string_view keptText(KeptLength* kept, const char* text) {
    if (kept == nullptr) return text;
    // The compilers' own atomics on a plain int, as std::atomic_ref is not in
    // every library we build with; a room of std::atomic would be written
    // through when it is made.
    std::int32_t held = __atomic_load_n(kept, __ATOMIC_RELAXED);
    if (held == 0) {
        held = static_cast<std::int32_t>(std::strlen(text)) + 1;
        __atomic_store_n(kept, held, __ATOMIC_RELAXED);
    }
    return {text, static_cast<std::size_t>(held - 1)};
}

// The texts of `poet`, by their place in it; `lengths` may be null.
inline std::string_view exclamationText(const TextLengths* lengths, const Poet& poet,
                                        std::int32_t index) {
    return keptText(lengths != nullptr ? &lengths->exclamations[index] : nullptr,
                    poet.exclamations[index]);
}
inline std::string_view nounText(const TextLengths* lengths, const Poet& poet, std::int32_t index) {
    return keptText(lengths != nullptr ? &lengths->nouns[index] : nullptr, poet.nouns[index].text);
}
inline std::string_view verbText(const TextLengths* lengths, const Poet& poet, const Verb& verb) {
    return keptText(lengths != nullptr ? &lengths->verbs[&verb - poet.verbs] : nullptr, verb.text);
}
// `quality` is one of the qualities of type `type`.
inline std::string_view qualityText(const TextLengths* lengths, const Poet& poet, std::int32_t type,
                                    const Noun& quality) {
    return keptText(lengths != nullptr
                        ? &lengths->qualities[lengths->qualityStarts[type] +
                                              (&quality - poet.types[type].qualities)]
                        : nullptr,
                    quality.text);
}

}  // namespace bardolex
