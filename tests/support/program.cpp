/*
 * Starts a built program as a child process in a given directory and gathers its two output
 * streams and its exit status. runBardolex and runWithFaultyHeap only choose the binary and its
 * arguments; runProgram forks, ties the child's streams to two pipes, reads both to their end and
 * then waits for the child. TempDir and sourceFile supply the directory and the file contents that
 * such a run needs.
 */
#include "support/program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bardolex {

namespace {

// Reads `fd` to its end and closes it. Standard error is read after standard
// output, so it must stay within the pipe's buffer: the programs write little.
std::string readAll(int fd) {
    std::string bytes;
    char chunk[65536];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) != 0;) {
        if (got < 0) {
            // A read interrupted by a signal is tried again; any other error ends the text with
            // what has come so far.
            if (errno == EINTR) continue;
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    close(fd);
    return bytes;
}

// The words of BARDOLEX_TEST_LAUNCHER, split at spaces: a command that every
// program run is started under, such as valgrind with its options.
std::vector<std::string> launcherWords() {
    const char* launcher = std::getenv("BARDOLEX_TEST_LAUNCHER");
    std::istringstream text(launcher != nullptr ? launcher : "");
    std::vector<std::string> words;
    for (std::string word; text >> word;) words.push_back(word);
    return words;
}

}  // namespace

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bardolex-test-XXXXXX").string();
    // mkdtemp writes the real name over the X's in `pattern` itself, so path_ is taken from it
    // only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
}

ProgramResult runProgram(const std::string& binary, const std::vector<std::string>& arguments,
                         const std::filesystem::path& directory, unsigned killAfterSeconds) {
    // Built before the fork: the child only redirects and starts the program.
    std::vector<std::string> words = launcherWords();
    words.push_back(binary);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // execvp wants pointers to writable strings with a null at the end. They point into `words`,
    // which must not change from here on.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    int errorEnds[2];
    if (pipe(pipeEnds) != 0 || pipe(errorEnds) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(errorEnds[1], STDERR_FILENO);
        // The copies on streams 1 and 2 are enough; a spare read end or write end would only keep
        // a pipe open.
        for (int end : {pipeEnds[0], pipeEnds[1], errorEnds[0], errorEnds[1]}) close(end);
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        if (chdir(directory.c_str()) != 0) _exit(127);
        alarm(killAfterSeconds);  // outlives the exec; its signal ends the run
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // The parent must give up its own write ends, or readAll would wait for an end of file that
    // never comes.
    close(pipeEnds[1]);
    close(errorEnds[1]);
    // Braces are evaluated from left to right, so standard output is read before standard error.
    // The -1 stays if a signal, such as that of the alarm, ends the child; 127 means that chdir or
    // execvp failed.
    ProgramResult result{readAll(pipeEnds[0]), -1, readAll(errorEnds[0])};
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

ProgramResult runBardolex(const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory, unsigned killAfterSeconds) {
    return runProgram(BARDOLEX_BINARY, arguments, directory, killAfterSeconds);
}

ProgramResult runWithFaultyHeap(long failAt, const std::vector<std::string>& arguments,
                                const std::filesystem::path& directory) {
    // The number goes in front of the program's own arguments: failAt 3 with {"a.txt"} passes "3"
    // and "a.txt".
    std::vector<std::string> all{std::to_string(failAt)};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProgram(BARDOLEX_FAULTY_HEAP_BINARY, all, directory);
}

std::string sourceFile(const std::string& relativePath) {
    std::ifstream file(std::filesystem::path(BARDOLEX_SOURCE_DIR) / relativePath, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + relativePath);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace bardolex
