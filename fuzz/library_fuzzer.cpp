// libFuzzer target over libbardolex through its C header: an input is a
// program of calls and the poet file they use. Its first two bytes (little
// endian) give the program's length, the program follows, and the rest is
// the poet file. Each call's invariants are checked as it returns: a poem is
// the command's for the same file and options, a failure carries its message,
// the lint reports agree with each other and with the loader. LeakSanitizer
// sees that close gives back every block of a poet.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "bardolex/bardolex.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "library fuzz: %s\n", what.c_str());
    std::abort();
}

// A poem is at most this many lines, so that one input stays quick.
constexpr std::int32_t kMaxLines = 8;
constexpr std::size_t kPoets = 4;

// The program's bytes, read in turn; past its end every byte is 0.
struct Program {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at = 0;

    bool done() const { return at >= size; }
    std::uint8_t byte() { return at < size ? bytes[at++] : 0; }
    std::uint32_t word() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= std::uint32_t{byte()} << (8 * i);
        return value;
    }
};

std::string poetPath;
std::string missingPath;

void removePoetFile() { std::remove(poetPath.c_str()); }

void writePoetFile(std::string_view bytes) {
    FILE* file = std::fopen(poetPath.c_str(), "wb");
    if (file == nullptr) fail("cannot write the poet file");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        fail("cannot write the poet file");
    }
    std::fclose(file);
}

// A string the library gave out, checked and taken over.
std::string taken(char* text, std::size_t length, const char* what) {
    if (text == nullptr) fail(std::string("no ") + what);
    std::string copy(text, length);
    if (text[length] != '\0') fail(std::string(what) + " does not end with a NUL at its length");
    bardolex_free(text);
    return copy;
}

struct Run {
    int status;
    std::string output;
};

Run run(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    char* output = nullptr;
    std::size_t length = 0;
    const int status =
        bardolex_run(static_cast<int>(arguments.size()), argv.data(), &output, &length);
    if (status != 1) fail("a run ended with status " + std::to_string(status));
    return {status, taken(output, length, "run output")};
}

// What the command writes for the poet file at poetPath with these options.
std::string commandOutput(std::uint32_t seed, std::int32_t lines, std::int32_t width) {
    return run({"bardolex", poetPath, "-S" + std::to_string(seed),
                "-L" + std::to_string(static_cast<std::uint32_t>(lines)),
                "-W" + std::to_string(static_cast<std::uint32_t>(width))})
        .output;
}

struct Slot {
    bardolex_poet* poet = nullptr;
    std::string text;  // the bytes it was loaded from
};

// The text a call reads: the file, or the part of it up to a length the
// program gives.
std::string_view textOf(Program& program, std::string_view file) {
    const std::uint8_t cut = program.byte();
    if (cut == 0) return file;
    return file.substr(0, file.size() * cut / 256);
}

void load(Program& program, std::string_view file, std::array<Slot, kPoets>& slots, bool fromFile) {
    Slot& slot = slots[program.byte() % kPoets];
    bardolex_close(slot.poet);
    slot = Slot{};
    const std::string_view text = textOf(program, file);
    char* message = reinterpret_cast<char*>(&slot);
    bardolex_poet* poet = reinterpret_cast<bardolex_poet*>(&slot);
    int result;
    if (fromFile) {
        writePoetFile(text);
        result = bardolex_load_file(poetPath.c_str(), &poet, &message);
    } else {
        result = bardolex_load(text.data(), text.size(), &poet, &message);
    }
    if (result == BARDOLEX_OK) {
        if (poet == nullptr || message != nullptr) fail("a load succeeded without its poet");
        slot = Slot{poet, std::string(text)};
        return;
    }
    if (result != BARDOLEX_ERROR || poet != nullptr) {
        fail("a load failed with " + std::to_string(result));
    }
    if (message == nullptr || *message == '\0') fail("a failed load has no message");
    const std::string said = taken(message, std::strlen(message), "load message");
    // The command says the same of the same file.
    writePoetFile(text);
    if (run({"bardolex", poetPath, "-S1", "-L1"}).output != said) {
        fail("a load failed with a message other than the command's: " + said);
    }
}

void compose(Program& program, std::array<Slot, kPoets>& slots) {
    const std::uint8_t which = program.byte();
    const std::uint32_t seed = program.word();
    auto lines = static_cast<std::int32_t>(static_cast<std::int8_t>(program.byte()));
    if (lines > kMaxLines) lines %= kMaxLines + 1;
    const auto width = static_cast<std::int32_t>(program.word());
    // Slot numbers past the poets stand for no poet at all.
    const Slot* slot = which < kPoets ? &slots[which] : nullptr;
    char* poem = reinterpret_cast<char*>(&program);
    char* message = reinterpret_cast<char*>(&program);
    std::size_t length = 7;
    const int result = bardolex_compose(slot != nullptr ? slot->poet : nullptr, seed, lines, width,
                                        &poem, &length, &message);
    if (slot == nullptr || slot->poet == nullptr) {
        if (result != BARDOLEX_MISUSE || poem != nullptr || message != nullptr || length != 0) {
            fail("a poem without a poet is no misuse");
        }
        return;
    }
    std::string got;
    if (result == BARDOLEX_OK) {
        if (message != nullptr) fail("a poem came with a message");
        got = "\n " + std::to_string(bardolex_number(seed)) + " \n\n" +
              taken(poem, length, "poem") + "\n\n";
    } else if (result == BARDOLEX_ERROR) {
        if (poem != nullptr || length != 0) fail("a failed poem is not NULL");
        if (message == nullptr || *message == '\0') fail("a failed poem has no message");
        got = taken(message, std::strlen(message), "compose message");
    } else {
        fail("a poem failed with " + std::to_string(result));
    }
    writePoetFile(slot->text);
    if (commandOutput(seed, lines, width) != got) {
        fail("a poem is not what the command writes for seed " + std::to_string(seed) + ", lines " +
             std::to_string(lines) + ", width " + std::to_string(width));
    }
}

// The names a lint is given: none, plain, and not UTF-8 at all.
const char* const kNames[] = {nullptr, "poet.txt", "a \"b\".txt", "\xFF.txt"};

std::int64_t summaryErrors(const std::string& report) {
    const std::size_t last = report.rfind('\n', report.size() - 2);
    return std::atoll(report.c_str() + (last == std::string::npos ? 0 : last + 1));
}

void lint(Program& program, std::string_view file) {
    const char* name = kNames[program.byte() % std::size(kNames)];
    const std::string_view text = textOf(program, file);
    char* report = nullptr;
    std::size_t length = 0;
    const int status = bardolex_lint(text.data(), text.size(), name, &report, &length);
    const std::string plain = taken(report, length, "lint report");
    const int jsonStatus = bardolex_lint_json(text.data(), text.size(), name, &report, &length);
    const std::string json = taken(report, length, "lint document");
    if (status < 0 || status > 2 || jsonStatus != status) {
        fail("lint statuses " + std::to_string(status) + " and " + std::to_string(jsonStatus));
    }
    if (!plain.ends_with(" warnings\n") && !plain.ends_with(" warning\n")) {
        fail("a lint report without its summary");
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& error) {
        fail(std::string("a lint document does not parse: ") + error.what());
    }
    const std::int64_t errors = document.at("errors").get<std::int64_t>();
    const std::int64_t warnings = document.at("warnings").get<std::int64_t>();
    if (errors != summaryErrors(plain)) fail("the two lint reports count differently");
    if (status != (errors > 0 ? 2 : warnings > 0 ? 1 : 0)) fail("a lint status beside its counts");
    bardolex_poet* poet = nullptr;
    const int loaded = bardolex_load(text.data(), text.size(), &poet, nullptr);
    bardolex_close(poet);
    if ((loaded == BARDOLEX_OK) == (errors > 0)) {
        fail("lint reports an error exactly when the file loads");
    }
}

// One argument as the program spells it: the poet file, a file that is not
// there, the help, an option with a value, or a few bytes of its own. A line
// count stays small, however its value is written.
std::string argument(Program& program) {
    const std::uint8_t kind = program.byte();
    switch (kind % 6) {
        case 0:
            return poetPath;
        case 1:
            return missingPath;
        case 2:
            return "?";
        case 3:
        case 4: {
            const char prefixes[] = "-/x";
            const char letters[] = "LlWwSsHh?x";
            std::string option{prefixes[program.byte() % 3], letters[program.byte() % 10]};
            const std::uint32_t value = program.word();
            const std::uint8_t form = program.byte();
            if (option[1] == 'L' || option[1] == 'l') {
                // 2^32 and its multiples wrap to the count itself.
                const std::uint64_t wrapped = static_cast<std::uint64_t>((form >> 2) % 3) << 32;
                const auto lines =
                    static_cast<std::int32_t>(value % (2 * kMaxLines + 1)) - kMaxLines;  // -8 to 8
                option += std::to_string(wrapped + static_cast<std::uint32_t>(lines));
            } else if ((form & 3) != 0) {
                option += std::to_string(value);
            }
            return option;
        }
        default: {
            std::string bytes;
            for (std::uint8_t n = program.byte() % 6; n > 0; --n) {
                const char c = static_cast<char>(program.byte());
                if (c != '\0') bytes += c;
            }
            // Whatever its prefix, an argument's second character names the
            // option: never the line count here.
            if (bytes.size() > 1 && (bytes[1] == 'L' || bytes[1] == 'l')) bytes[1] = 'x';
            return bytes;
        }
    }
}

void runAny(Program& program, std::string_view file) {
    writePoetFile(textOf(program, file));
    const std::uint8_t shape = program.byte();
    std::vector<std::string> arguments{"bardolex"};
    for (int n = shape % 6; n > 0; --n) arguments.push_back(argument(program));
    if (shape & 0x80) {
        // A NULL among the arguments, or a negative count, is a misuse.
        std::vector<const char*> argv;
        for (const std::string& each : arguments) argv.push_back(each.c_str());
        const std::size_t hole = program.byte() % (argv.size() + 1);
        int argc = static_cast<int>(argv.size());
        if (hole == argv.size()) {
            argc = -1 - program.byte();
        } else {
            argv[hole] = nullptr;
        }
        argv.push_back(nullptr);
        char* output = reinterpret_cast<char*>(&program);
        std::size_t length = 3;
        if (bardolex_run(argc, argv.data(), &output, &length) != BARDOLEX_MISUSE ||
            output != nullptr || length != 0) {
            fail("a run with a NULL argument or a negative count is no misuse");
        }
        return;
    }
    run(arguments);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string pid = std::to_string(getpid());
    poetPath = (folder / ("bardolex-library-fuzz-" + pid + ".txt")).string();
    missingPath = (folder / ("bardolex-library-fuzz-" + pid + "-missing.txt")).string();
    std::atexit(&removePoetFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return -1;
    const std::size_t programSize = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
    Program program{data + 2, programSize};
    const std::string_view file(reinterpret_cast<const char*>(data + 2 + programSize),
                                size - 2 - programSize);
    std::array<Slot, kPoets> slots{};
    // A program of many calls is as good as several inputs.
    for (int calls = 0; !program.done() && calls < 16; ++calls) {
        switch (program.byte() % 8) {
            case 0:
                load(program, file, slots, false);
                break;
            case 1:
                load(program, file, slots, true);
                break;
            case 2:
            case 3:
                compose(program, slots);
                break;
            case 4: {
                const std::uint32_t seed = program.word();
                if (bardolex_number(seed) != (seed & 0x7FFFFFFFu)) fail("a number is wrong");
                break;
            }
            case 5:
                lint(program, file);
                break;
            case 6:
                runAny(program, file);
                break;
            case 7: {
                Slot& slot = slots[program.byte() % kPoets];
                bardolex_close(slot.poet);
                slot = Slot{};
                break;
            }
        }
    }
    for (Slot& slot : slots) bardolex_close(slot.poet);
    return 0;
}
