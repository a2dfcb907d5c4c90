// The options' cases: a command line's options and the settings they give,
// one table that the option parser's tests check in process and the run's
// tests check end to end against the same settings written plainly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bardolex {

// Every case starts from these settings, as after "-S7" with the defaults.
inline constexpr std::int32_t kDefaultLines = 6;
inline constexpr std::int32_t kDefaultWidth = 60;
inline constexpr std::uint32_t kStartSeed = 7;

struct OptionCase {
    const char* name;
    std::vector<std::string> options;
    std::int32_t lines;
    std::int32_t width;
    std::uint32_t seed;
};

inline const OptionCase kOptionCases[] = {
    {"no options", {}, kDefaultLines, kDefaultWidth, kStartSeed},
    {"the last of two counts", {"-L4", "-L8"}, 8, kDefaultWidth, kStartSeed},
    {"letters in lower case", {"-l3", "-w40", "-s9"}, 3, 40, 9},
    {"any first character", {"/L3"}, 3, kDefaultWidth, kStartSeed},
    {"any first letter", {"xL3"}, 3, kDefaultWidth, kStartSeed},
    {"digits then junk", {"-W12abc"}, kDefaultLines, 12, kStartSeed},
    {"no digits", {"-W"}, kDefaultLines, 0, kStartSeed},
    {"the number as the next argument", {"-L", "4"}, 0, kDefaultWidth, kStartSeed},
    {"the last of two seeds", {"-S9", "-S4"}, kDefaultLines, kDefaultWidth, 4},
    {"a seed with all 32 bits", {"-S4294967295"}, kDefaultLines, kDefaultWidth, 4294967295u},
    {"a count modulo 2^32", {"-L4294967295"}, -1, kDefaultWidth, kStartSeed},
    {"unknown and empty options",
     {"?", "-", "", "-Q9", "-x"},
     kDefaultLines,
     kDefaultWidth,
     kStartSeed},
    {"a seed among unknown options", {"-s4", "-Q2", "-", "x"}, kDefaultLines, kDefaultWidth, 4},
};

}  // namespace bardolex
