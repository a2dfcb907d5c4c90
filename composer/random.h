// The random source: the minimal standard Lehmer generator (multiplier 48271,
// modulus 2^31 - 1). Every choice of a poem is drawn from one of these, so a
// seed reproduces its poem.
#pragma once

#include <cstdint>

namespace bardolex {

struct RandomSource {
    std::uint32_t state = 1;  // 1 until seeded
};

// Stores all 32 bits of `value`; `next` ignores the top one, so seeds that
// differ only there give the same sequence.
inline void seed(RandomSource& random, std::uint32_t value) { random.state = value; }

// Advances the state and returns it: a value in 0 to 2147483646. A state
// whose low 31 bits are 0 is taken as 1. Inline: a poem draws dozens.
inline std::int32_t next(RandomSource& random) {
    std::uint64_t x = random.state & 0x7FFFFFFFu;
    if (x == 0) x = 1;
    // The product modulo 2^31 - 1 without a division: 2^31 is 1 modulo it,
    // so the high bits add to the low ones, and one subtraction finishes.
    const std::uint64_t product = x * 48271u;
    std::uint64_t folded = (product & 0x7FFFFFFFu) + (product >> 31);
    if (folded >= 0x7FFFFFFFu) folded -= 0x7FFFFFFFu;
    random.state = static_cast<std::uint32_t>(folded);
    return static_cast<std::int32_t>(random.state);
}

// `next` modulo `n`, without correction for bias. Requires n >= 1.
inline std::int32_t randomBelow(RandomSource& random, std::int32_t n) { return next(random) % n; }

}  // namespace bardolex
