/*
 * Runs one bardolex-poem command from argv to exit status, with streams, search path and clock
 * handed in through PoemEnvironment. runPoem sends help, version and the list through writeAll;
 * writePoems finds the vocabulary with locate, reads it whole, loads it into the engine, then
 * composes poem by poem into a buffer that is written out as it fills. Status 1 follows a failure
 * reported on environment.err, 2 a usage error, and kClosedPipe a reader that went away.
 */
#include "poem/poem.h"

#include <bardolex/bardolex.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "lint/finding.h"
#include "lint/lint.h"
#include "poem/command_line.h"
#include "poem/formats.h"
#include "poem/search.h"

namespace bardolex {

namespace {

constexpr std::string_view kPrefix = "bardolex-poem: ";
// The engine reads no file of 2 GiB or more; nor does this command.
constexpr std::size_t kLargest = std::numeric_limits<std::int32_t>::max();

// `file` goes through shown but `text` goes out as given, so a caller that puts a user's name into
// `text` must pass it through shown itself. An empty `file` leaves out the name and its colon.
void complain(const PoemEnvironment& environment, std::string_view file, std::string_view text) {
    std::string line(kPrefix);
    if (!file.empty()) {
        line += shown(file);
        line += ": ";
    }
    line += text;
    line += '\n';
    say(environment.err, line);
}

// Where the vocabulary comes from, and what messages call it.
struct Source {
    std::string path;  // "-" for standard input
    std::string name;  // as messages name it
};

struct ReadVocabulary {
    bool read;
    std::string bytes;
    std::string problem;  // when not read
};

ReadVocabulary readDescriptor(int fd) {
    ReadVocabulary result{true, {}, {}};
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // A regular file tells its size and can be refused before any of it is read.
        if (static_cast<std::uint64_t>(status.st_size) > kLargest) {
            return {false, {}, "the file is 2 GiB or larger"};
        }
        result.bytes.reserve(static_cast<std::size_t>(status.st_size));
    }
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return {false, {}, std::strerror(errno)};
        }
        // Needed for pipes, which have no size to ask for, and for a file that grew after fstat.
        // Exactly 2147483647 bytes still pass; one more is refused.
        if (result.bytes.size() + static_cast<std::size_t>(got) > kLargest) {
            return {false, {}, "the file is 2 GiB or larger"};
        }
        result.bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return result;
}

ReadVocabulary readSource(const Source& source, const PoemEnvironment& environment) {
    if (source.path == "-") return readDescriptor(environment.input);
    const int fd = ::open(source.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {false, {}, std::strerror(errno)};
    ReadVocabulary result = readDescriptor(fd);
    ::close(fd);
    return result;
}

// stat follows links, so a dangling link does not exist here; a pipe or a device does, and a
// directory is turned away.
bool exists(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

std::string listed(const std::vector<std::string>& folders) {
    std::string text;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // Folders a, b and c give "a, b and c"; two give "a and b".
        if (i > 0) text += i + 1 == folders.size() ? " and " : ", ";
        text += folders[i];
    }
    return text;
}

// The vocabulary the command line names, or none after saying why not.
std::optional<Source> locate(const PoemCommand& command, const PoemEnvironment& environment) {
    const std::vector<std::string> folders =
        searchFolders(environment.searchPath, environment.dataFolder);
    // The default looks in the current folder and then in the data folder; the search path plays
    // no part in it.
    if (!command.vocabulary) {
        std::vector<std::string> looked{"."};
        if (exists("poet.txt")) return Source{"poet.txt", "poet.txt"};
        if (!environment.dataFolder.empty()) {
            const std::string installed = inFolder(environment.dataFolder, "poet.txt");
            if (exists(installed)) return Source{installed, installed};
            looked.push_back(environment.dataFolder);
        }
        complain(environment, "poet.txt",
                 "not found in " + listed(looked) +
                     "; name a vocabulary (bardolex-poem --list shows those found)");
        return std::nullopt;
    }
    const std::string& asked = *command.vocabulary;
    if (asked == "-") return Source{"-", "<stdin>"};
    // A path is not checked here: if it cannot be opened, readSource gives the reason. So ./-
    // reaches a file named -, which a bare - does not.
    if (asked.find('/') != std::string::npos) return Source{asked, asked};
    if (asked.empty()) {
        complain(environment, "", "the vocabulary's name is empty");
        return std::nullopt;
    }
    if (std::optional<std::string> found = findVocabulary(asked, folders)) {
        return Source{*found, *found};
    }
    complain(environment, asked,
             "not found; looked for " + shown(asked) + " and " + shown(asked) + ".txt in " +
                 shown(listed(folders)));
    if (const std::optional<ListedVocabulary> meant =
            nearestVocabulary(asked, listVocabularies(folders))) {
        complain(environment, asked,
                 "did you mean '" + shown(meant->name) + "' (" + shown(meant->path) + ")?");
    }
    return std::nullopt;
}

// Says why the engine stopped: the finding of bardolex-lint that names the
// line it stopped at, then the engine's own lines.
void explain(const PoemEnvironment& environment, const Source& source, std::string_view bytes,
             std::string_view engine) {
    const LintResult lint = lintPoetFile(source.name, bytes);
    const Finding* chosen = nullptr;
    for (const Finding& finding : lint.findings) {
        // A finding with an empty `bardolex` must be skipped: find gives 0 for an empty string, so
        // it would be chosen whatever the engine said.
        if (!finding.bardolex.empty() && engine.find(finding.bardolex) != std::string_view::npos) {
            chosen = &finding;
            break;
        }
    }
    // Without a match the first error that lint found is used; the null test keeps later errors
    // from replacing it.
    for (const Finding& finding : lint.findings) {
        if (chosen == nullptr && finding.severity == Severity::Error) chosen = &finding;
    }
    if (chosen != nullptr) {
        std::string place = source.name;
        if (chosen->line > 0) place += ":" + std::to_string(chosen->line);
        complain(environment, place, chosen->message);
    }
    while (!engine.empty()) {
        std::size_t end = engine.find('\n');
        if (end == std::string_view::npos) end = engine.size();
        complain(environment, source.name, engine.substr(0, end));
        // The last line may lack a line feed: for "abc" end is 3 and end + 1 is 4, past the size,
        // so min keeps remove_prefix within the text.
        engine.remove_prefix(std::min(engine.size(), end + 1));
    }
}

// Takes over `message` and frees it on either path. The null test must come before explain, since
// a string_view cannot be made from a null pointer, and the free after it, since explain reads the
// text in place.
void explainFailure(const PoemEnvironment& environment, const Source& source,
                    std::string_view bytes, int result, char* message) {
    if (result == BARDOLEX_NOMEM || message == nullptr) {
        complain(environment, source.name, "out of memory");
    } else {
        explain(environment, source, bytes, message);
    }
    bardolex_free(message);
}

// The status for output that failed with `error`, after saying so.
int outputFailed(const PoemEnvironment& environment, int error) {
    // Nothing is said here; main turns this status into an end by SIGPIPE.
    if (error == EPIPE) return kClosedPipe;
    complain(environment, "standard output", std::strerror(error));
    return 1;
}

int writeAll(const PoemEnvironment& environment, std::string_view text) {
    BufferedOutput output{environment.out, {}, 0};
    // The result of put can be dropped, since flush returns false as well once the sink has
    // failed.
    put(output, text);
    return flush(output) ? 0 : outputFailed(environment, output.error);
}

int listAll(const PoemEnvironment& environment) {
    std::string text;
    for (const ListedVocabulary& vocabulary :
         listVocabularies(searchFolders(environment.searchPath, environment.dataFolder))) {
        text += vocabulary.name + "\t" + vocabulary.path + "\t" + vocabulary.description + "\n";
    }
    return writeAll(environment, text);
}

int writePoems(const PoemCommand& command, const PoemEnvironment& environment) {
    const std::optional<Source> source = locate(command, environment);
    if (!source) return 1;
    const ReadVocabulary vocabulary = readSource(*source, environment);
    if (!vocabulary.read) {
        complain(environment, source->name, vocabulary.problem);
        return 1;
    }
    bardolex_poet* poet = nullptr;
    char* message = nullptr;
    const int loaded =
        bardolex_load(vocabulary.bytes.data(), vocabulary.bytes.size(), &poet, &message);
    if (loaded != BARDOLEX_OK) {
        explainFailure(environment, *source, vocabulary.bytes, loaded, message);
        return 1;
    }

    BufferedOutput output{environment.out, {}, 0};
    // Poems are appended straight to the buffer, which is why the loop calls settle itself. The
    // reference stays good across flushes, because flush clears the string in place.
    std::string& out = output.buffer;
    const bool json = command.format == PoemFormat::Json;
    if (json) {
        out += "{\"vocabulary\": ";
        // The path, not the name: for standard input the JSON says -, whereas messages say
        // <stdin>.
        appendJsonString(out, source->path);
        out += ", \"poems\": [";
    }
    // Starting from 4294967295, the second poem's sum is 4294967296, which the cast below brings
    // to 0.
    const std::uint32_t first = command.seed.value_or(environment.now);
    int status = 0;
    // Failures leave by break, not return, so that bardolex_close is still reached.
    for (std::uint64_t i = 0; i < command.count; ++i) {
        // Seeds wrap around past 4294967295, as the engine's are 32 bits.
        const auto seed = static_cast<std::uint32_t>(first + i);
        char* poem = nullptr;
        std::size_t length = 0;
        const int composed =
            bardolex_compose(poet, seed, command.lines, command.width, &poem, &length, &message);
        if (composed != BARDOLEX_OK) {
            // What was written stays written; the status tells it is not all.
            if (!flush(output)) {
                // Failed output takes the place of the engine's failure in the status.
                // explainFailure is not called then, so `message` has to be freed here.
                bardolex_free(message);
                status = outputFailed(environment, output.error);
            } else {
                explainFailure(environment, *source, vocabulary.bytes, composed, message);
                status = 1;
            }
            break;
        }
        const std::string_view text(poem, length);
        switch (command.format) {
            case PoemFormat::Text:
                if (i > 0) out += '\n';
                out += text;
                break;
            case PoemFormat::Json:
                out += i > 0 ? ",\n  " : "\n  ";
                appendJsonPoem(out, seed, text);
                break;
            case PoemFormat::Ndjson:
                appendJsonPoem(out, seed, text);
                out += '\n';
                break;
            case PoemFormat::Markdown:
                if (i > 0) out += '\n';
                appendMarkdownPoem(out, seed, text);
                break;
        }
        // `text` points into `poem`, so the free has to wait until the switch above has copied the
        // characters out.
        bardolex_free(poem);
        if (!settle(output)) {
            status = outputFailed(environment, output.error);
            break;
        }
    }
    bardolex_close(poet);
    if (status != 0) return status;
    // A failed run has already returned, so JSON that was cut short is not closed as if it were
    // whole. With a count of 0 the brackets close on the same line as "poems": [ and the array is
    // empty.
    if (json) out += command.count > 0 ? "\n]}\n" : "]}\n";
    return flush(output) ? 0 : outputFailed(environment, output.error);
}

}  // namespace

int runPoem(int argc, char** argv, const PoemEnvironment& environment) {
    const PoemCommand command = readPoemCommand(argc, argv);
    switch (command.action) {
        case PoemAction::Usage:
            // Usage problems go to the error stream, whereas help that was asked for is ordinary
            // output, and failing to write it gives a failure status.
            say(environment.err,
                std::string(kPrefix) + command.problem + "\n" + std::string(kTryHelp));
            return 2;
        case PoemAction::Help:
            return writeAll(environment, poemUsage(environment.dataFolder));
        case PoemAction::Version:
            return writeAll(environment, std::string("bardolex-poem ") + bardolex_version() + "\n");
        case PoemAction::List:
            return listAll(environment);
        case PoemAction::Write:
            break;
    }
    return writePoems(command, environment);
}

}  // namespace bardolex
