/*
 * Turns argv into one PoemCommand, or into one whose action is Usage and whose problem says what
 * was wrong. readPoemCommand runs getopt_long over the option table and sends numbers through
 * valueOf and parseCount, format names through formatNamed, and what getopt_long refuses through
 * refusal. Nothing is printed here; the caller gets the wording. The reading works on getopt's
 * globals, so two readings must not run at the same time.
 */
#include "poem/command_line.h"

#include <getopt.h>

#include <cstring>
#include <limits>

#include "poem/output.h"

namespace bardolex {

namespace {

// 256 lies above any character's value, so the switch in readPoemCommand cannot confuse --list
// with a short option.
constexpr int kList = 256;  // --list has no short form

// getopt_long needs the row of nulls to find the table's end. The loops below visit that row too,
// so they test for a null name first.
constexpr option kOptions[] = {
    {"seed", required_argument, nullptr, 's'},
    {"lines", required_argument, nullptr, 'l'},
    {"width", required_argument, nullptr, 'w'},
    {"count", required_argument, nullptr, 'n'},
    {"format", required_argument, nullptr, 'f'},
    {"list", no_argument, nullptr, kList},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
// The leading colon tells a missing value (':') from an unknown option ('?').
constexpr const char* kShortOptions = ":s:l:w:n:f:hV";

// The name test matters for a value of 0: optopt is 0 after an unknown long name, and so is the
// closing row's val, which would otherwise count as a match.
const option* optionOf(int value) {
    for (const option& entry : kOptions) {
        if (entry.name != nullptr && entry.val == value) return &entry;
    }
    return nullptr;
}

// getopt_long takes a unique prefix of a long name, or an exact name; `typed`
// is what stands between "--" and any "=".
std::string ambiguity(std::string_view typed) {
    std::string names;
    int matches = 0;
    for (const option& entry : kOptions) {
        if (entry.name == nullptr) continue;
        const std::string_view name = entry.name;
        if (name == typed) return {};
        if (name.starts_with(typed)) {
            names += " '--" + std::string(name) + "'";
            ++matches;
        }
    }
    // "li" fits lines and list, so both names come back; "lin" fits lines alone and gives an empty
    // string.
    return matches > 1 ? names : std::string{};
}

std::string quoted(std::string_view text) { return "'" + shown(text) + "'"; }

// The line naming an option that getopt_long refused, from what it left in
// optopt and argv.
std::string refusal(int result, char** argv) {
    // getopt_long has stepped past a refused long option by now, so the element before optind is
    // the one the user typed.
    const char* argument = optind > 0 ? argv[optind - 1] : "";
    const bool longForm = std::strncmp(argument, "--", 2) == 0;
    const option* known = optionOf(optopt);
    if (result == ':') {
        if (longForm && known != nullptr) {
            return "option '--" + std::string(known->name) + "' requires an argument";
        }
        return "option requires an argument -- '" + std::string(1, static_cast<char>(optopt)) + "'";
    }
    // A known long option that ends up here was given a value it does not take, as in --help=yes;
    // getopt_long then leaves the option's val in optopt.
    if (optopt != 0 && longForm && known != nullptr) {
        return "option '--" + std::string(known->name) + "' doesn't allow an argument";
    }
    if (optopt != 0) {
        return "invalid option -- '" + shown(std::string(1, static_cast<char>(optopt))) + "'";
    }
    // From here on optopt is 0: a long name that is unknown or fits several options. Cutting at
    // '=' keeps the value out of the message; without one, find gives npos and substr takes the
    // whole argument. For --l=5 the written part is --l, and ambiguity sees l.
    std::string_view typed = argument;
    const std::string_view written = typed.substr(0, typed.find('='));
    const std::string names = ambiguity(written.substr(2));
    if (!names.empty()) {
        return "option " + quoted(written) + " is ambiguous; possibilities:" + names;
    }
    return "unrecognized option " + quoted(written);
}

struct Bounded {
    const char* what;
    std::uint64_t max;
};

// Leaves `problem` alone on success and fills it on failure, which is how readPoemCommand notices
// a refusal.
std::optional<std::uint64_t> valueOf(const Bounded& bounded, const char* text,
                                     std::string& problem) {
    std::optional<std::uint64_t> value = parseCount(text, bounded.max);
    if (!value) {
        problem = "invalid " + std::string(bounded.what) + " " + quoted(text) +
                  ": give a number from 0 to " + std::to_string(bounded.max);
    }
    return value;
}

// The first three limits are those of the PoemCommand fields the values go to, so the narrowing
// casts in readPoemCommand lose nothing.
constexpr Bounded kSeed{"seed", std::numeric_limits<std::uint32_t>::max()};
constexpr Bounded kLines{"line count", std::numeric_limits<std::int32_t>::max()};
constexpr Bounded kWidth{"width", std::numeric_limits<std::int32_t>::max()};
constexpr Bounded kCount{"poem count", std::numeric_limits<std::uint64_t>::max()};

std::optional<PoemFormat> formatNamed(std::string_view name) {
    if (name == "text") return PoemFormat::Text;
    if (name == "json") return PoemFormat::Json;
    if (name == "ndjson") return PoemFormat::Ndjson;
    if (name == "markdown") return PoemFormat::Markdown;
    return std::nullopt;
}

PoemCommand usage(PoemCommand command, std::string problem) {
    command.action = PoemAction::Usage;
    command.problem = std::move(problem);
    return command;
}

}  // namespace

std::optional<std::uint64_t> parseCount(std::string_view text, std::uint64_t max) {
    // Without this an empty value, as in --seed=, would skip the loop and come back as 0.
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so that the sum cannot pass the limit. With max 4294967295
        // and value 429496729, digit 5 gives 4294967290 / 10 = 429496729 and is taken; digit 6
        // gives 4294967289 / 10 = 429496728, which value exceeds, so the text is refused.
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

PoemCommand readPoemCommand(int argc, char** argv) {
    PoemCommand command;
    // 0 rather than 1 makes glibc's getopt start afresh, forgetting a cluster
    // of short options that an earlier call left half read.
    optind = 0;
    // Keeps getopt_long from printing its own messages; refusal words them instead.
    opterr = 0;
    // Held back rather than put in command.action at once, because --list followed by an operand
    // is a usage error.
    bool list = false;
    for (;;) {
        const int result = getopt_long(argc, argv, kShortOptions, kOptions, nullptr);
        if (result == -1) break;
        std::string problem;
        std::optional<std::uint64_t> value;
        switch (result) {
            case 's':
                if ((value = valueOf(kSeed, optarg, problem))) {
                    command.seed = static_cast<std::uint32_t>(*value);
                }
                break;
            case 'l':
                if ((value = valueOf(kLines, optarg, problem))) {
                    command.lines = static_cast<std::int32_t>(*value);
                }
                break;
            case 'w':
                if ((value = valueOf(kWidth, optarg, problem))) {
                    command.width = static_cast<std::int32_t>(*value);
                }
                break;
            case 'n':
                if ((value = valueOf(kCount, optarg, problem))) command.count = *value;
                break;
            case 'f':
                if (const std::optional<PoemFormat> format = formatNamed(optarg)) {
                    command.format = *format;
                } else {
                    problem = "invalid format " + quoted(optarg) +
                              ": give text, json, ndjson or markdown";
                }
                break;
            case kList:
                list = true;
                break;
            case 'h':
                // Nothing after --help is looked at: --help --bogus gives the help, --bogus --help
                // a usage error.
                command.action = PoemAction::Help;
                return command;
            case 'V':
                command.action = PoemAction::Version;
                return command;
            default:
                problem = refusal(result, argv);
                break;
        }
        if (!problem.empty()) return usage(std::move(command), std::move(problem));
    }
    // What is left from optind on is operands: the first names the vocabulary, and a second is
    // refused.
    if (optind < argc) {
        if (list)
            return usage(std::move(command), "--list takes no vocabulary: " + quoted(argv[optind]));
        command.vocabulary = argv[optind];
        if (optind + 1 < argc) {
            return usage(std::move(command), "extra operand " + quoted(argv[optind + 1]));
        }
    }
    if (list) command.action = PoemAction::List;
    return command;
}

std::string poemUsage(std::string_view dataFolder) {
    // An empty folder shows as the word DATA, so that the sentences built around it still read.
    const std::string data(dataFolder.empty() ? "DATA" : dataFolder);
    return "Usage: bardolex-poem [OPTION]... [VOCABULARY]\n"
           "Write poems from a Bardolex vocabulary, the very poems that bardolex writes.\n"
           "\n"
           "  -s, --seed=N       the seed (0 to 4294967295; default: the current time in "
           "seconds)\n"
           "  -l, --lines=N      lines per poem (default 6)\n"
           "  -w, --width=N      characters per line, 0 as the classic command means it "
           "(default 60)\n"
           "  -n, --count=N      write N poems (default 1); poem i (from 0) uses seed N0+i,\n"
           "                     where N0 is the first seed\n"
           "  -f, --format=F     text (default), json, ndjson or markdown\n"
           "      --list         list the vocabularies on the search path and exit\n"
           "  -h, --help         show this help and exit\n"
           "  -V, --version      show the version and exit\n"
           "\n"
           "VOCABULARY is a path (a name with a '/'), - for standard input, or a name\n"
           "looked up as NAME and NAME.txt in ., in each folder of BARDOLEX_PATH\n"
           "(colon-separated), in " +
           data + " and in " + data +
           "/examples.\n"
           "Without one: ./poet.txt when it exists, else " +
           data +
           "/poet.txt.\n"
           "\n"
           "Exit status: 0 when the poems were written; 1 when the vocabulary cannot be\n"
           "found, read or loaded, or the poems cannot be written; 2 for a usage error.\n";
}

}  // namespace bardolex
