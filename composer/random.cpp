/*
 * Steps a random state by a multiply and remainder in 64 bits, where the product cannot overflow.
 */
#include "composer/random.h"

namespace bardolex {

void seed(RandomSource& random, std::uint32_t value) { random.state = value; }

std::int32_t next(RandomSource& random) {
    std::uint64_t x = random.state & 0x7FFFFFFFu;
    // Zero would otherwise repeat forever.
    if (x == 0) x = 1;
    random.state = static_cast<std::uint32_t>(x * 48271u % 2147483647u);
    return static_cast<std::int32_t>(random.state);
}

std::int32_t randomBelow(RandomSource& random, std::int32_t n) { return next(random) % n; }

}  // namespace bardolex
