/*
 * Turns option texts into run settings: an option's second character picks the field, and the
 * digits after it replace that field's value, so a later duplicate wins.
 */
#include "driver/command_line.h"

namespace bardolex {

namespace {

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::int32_t parseDecimal(const char* text) {
    std::uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Unsigned arithmetic wraps where signed overflow would be undefined: "4294967295" comes
        // back as -1.
        value = value * 10u + static_cast<std::uint32_t>(*text - '0');
    }
    return static_cast<std::int32_t>(value);
}

bool applyOptions(std::span<const char* const> options, RunSettings& settings) {
    for (const char* option : options) {
        if (option[0] == '\0' || option[1] == '\0') continue;
        // The length check above keeps this pointer inside the text; for "-L" it is the
        // terminator, which parses as 0.
        const char* value = option + 2;
        switch (lowerCase(option[1])) {
            case '?':
            case 'h':
                return true;
            case 'l':
                settings.shape.linesPerPoem = parseDecimal(value);
                break;
            case 'w':
                settings.shape.lineWidth = parseDecimal(value);
                break;
            case 's':
                settings.seed = static_cast<std::uint32_t>(parseDecimal(value));
                break;
            default:
                break;
        }
    }
    return false;
}

}  // namespace bardolex
