#include "driver/command_line.h"

#include <string_view>

#include "base/output.h"
#include "base/tracked_memory.h"

namespace bardolex {

namespace {

constexpr std::string_view kHelp =
    "Bardolex\n"
    "Version 1.00   Aug 30 2006\n"
    "\n"
    "Syntax: quillan <filename> options\n"
    "\n"
    "Options can any of the following:\n"
    "    -Wnn  Set Characters per line to nn (default 60)\n"
    "    -Snn  Set random number seed to nn. Normaly its set\n"
    "          according to the current time\n"
    "    -Lnn  Set lines per poem to nn (default 6)\n"
    "    ?     Show this help screen\n"
    "\n"
    "filename is the name of the file containing the poetry data.\n"
    "If it isnt specified then the program will attempt to load\n"
    "a file called poet.txt\n"
    "\n";

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::int32_t parseDecimal(const char* text) {
    std::uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10u + static_cast<std::uint32_t>(*text - '0');
    }
    return static_cast<std::int32_t>(value);
}

void applyOptions(std::span<const char* const> options, RunSettings& settings) {
    for (const char* option : options) {
        if (option[0] == '\0' || option[1] == '\0') continue;
        const char* value = option + 2;
        switch (lowerCase(option[1])) {
            case '?':
            case 'h':
                showHelp();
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
}

void showHelp() {
    writeOutput(kHelp);
    shutdown("");
}

}  // namespace bardolex
