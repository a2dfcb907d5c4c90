#include "base/output.h"

#include <charconv>
#include <cstdio>

namespace bardolex {

void writeOutput(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void writeDecimal(std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    writeOutput({digits, static_cast<std::size_t>(end - digits)});
}

void flushOutput() { std::fflush(stdout); }

}  // namespace bardolex
