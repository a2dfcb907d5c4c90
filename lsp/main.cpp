// bardolex-lsp: the language server for poet files, on standard input and
// output. Exit status 0 after shutdown and exit, 1 when the input ends or
// exit comes without shutdown, 2 for an unknown option.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/frames.h"
#include "lsp/server.h"

namespace {

constexpr std::string_view kUsage =
    "usage: bardolex-lsp [--stdio]\n"
    "The language server for Bardolex poet files: speaks the Language Server Protocol\n"
    "on standard input and output.\n";

// One write may take only part of the bytes, as a pipe often does, so the loop drops what went out
// and sends the rest. An interrupted write is tried again, any other error gives false, and empty
// input gives true without a write.
bool writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The zero timeout makes poll answer at once instead of waiting. A closed pipe counts as waiting
// too, since poll reports the hang-up, while a failing poll counts as nothing waiting.
bool inputWaits() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

int serve() {
    // A client that goes away leaves a closed pipe: the write fails instead.
    std::signal(SIGPIPE, SIG_IGN);
    bardolex::lsp::Server server;
    bardolex::lsp::FrameReader reader;
    std::vector<std::string> out;
    std::string body;
    std::vector<char> chunk(1 << 16);
    while (!server.exited()) {
        const ssize_t got = ::read(STDIN_FILENO, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
        // One read may bring several messages or only part of one. Each complete frame is taken
        // before the next read, which could otherwise block while a finished message sits in the
        // reader.
        for (;;) {
            const bardolex::lsp::FrameStatus status = reader.next(body);
            if (status == bardolex::lsp::FrameStatus::Incomplete) break;
            if (status == bardolex::lsp::FrameStatus::BadHeader) {
                server.badFrame(out);
            } else {
                server.receive(body, out);
            }
            if (server.exited()) break;
        }
        // Checked after the reader is drained, so diagnostics are worked out once the client
        // pauses, not between the edits of a burst.
        if (!server.exited() && !inputWaits()) server.idle(out);
        for (const std::string& message : out) {
            if (!writeAll(bardolex::lsp::frame(message))) return 1;
        }
        out.clear();
    }
    // The end of the input gives 1 even after a shutdown request, because exit itself did not
    // come.
    return server.exited() ? server.exitStatus() : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Arguments are taken in order, so the first one that is not --stdio decides: "--help --bad"
    // prints the usage and returns 0.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--stdio") continue;
        if (argument == "--help" || argument == "-h") {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
            return 0;
        }
        if (argument == "--version") {
            std::fputs("bardolex-lsp " BARDOLEX_VERSION "\n", stdout);
            return 0;
        }
        std::fprintf(stderr, "bardolex-lsp: unknown option %s\n", argv[i]);
        std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
        return 2;
    }
    return serve();
}
