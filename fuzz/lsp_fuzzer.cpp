// libFuzzer target over bardolex-lsp's message handling, without a stream.
// An input whose first byte is even is a stream of raw bytes, fed to the
// frame reader in pieces. Otherwise the first line of the rest is a script
// of operations and the rest is a poet file: the document is opened, then
// each operation edits it or asks about it. Every answer must be JSON, every
// request answered once, and shutdown then exit must end with status 0.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/frames.h"
#include "lsp/server.h"

using bardolex::lsp::Json;

namespace {

// Caps the script so that one input stays quick: operations past the 64th, which is byte 192 of
// the script line, are ignored.
constexpr std::size_t kMostOperations = 64;
constexpr const char* kUri = "file:///fuzz/poet.txt";

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bardolex-lsp fuzz: %s\n", what.c_str());
    std::abort();
}

// One client's side of a conversation. The server appends its messages to out, and check empties
// it after each exchange. An id stays in unanswered from the moment its request is built until a
// message carries it back.
struct Session {
    bardolex::lsp::Server server;
    std::vector<std::string> out;
    std::set<std::int64_t> unanswered;
    std::int64_t nextId = 1;

    // Whatever the server sent must be JSON, and answer only what was asked.
    void check() {
        for (const std::string& message : out) {
            Json json;
            try {
                json = Json::parse(message);
            } catch (const Json::exception&) {
                fail("the server sent no JSON: " + message.substr(0, 200));
            }
            // Erasing the id on its first answer makes a second answer to the same request fail
            // just like an id that was not sent. Messages without an integer id, such as
            // notifications, only have to parse.
            if (json.contains("id") && json["id"].is_number_integer()) {
                if (unanswered.erase(json["id"].get<std::int64_t>()) == 0) {
                    fail("an answer to no request: " + message.substr(0, 200));
                }
            }
        }
        out.clear();
    }

    void send(const Json& message) {
        // Script inputs put arbitrary bytes into strings, and dump throws on invalid UTF-8 by
        // default. The replace handler writes U+FFFD instead, so the server is handed well-formed
        // JSON.
        server.receive(message.dump(-1, ' ', false, Json::error_handler_t::replace), out);
        check();
    }

    void request(const std::string& method, Json params) {
        const std::int64_t id = nextId++;
        // The id must be recorded before send, because the check inside send looks it up. The
        // answer has to arrive within that same call, since the test below does not wait for an
        // idle turn. An error reply counts as an answer too.
        unanswered.insert(id);
        send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
        if (unanswered.count(id) != 0) fail("no answer to " + method);
    }

    void notify(const std::string& method, Json params) {
        send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
    }

    void idle() {
        server.idle(out);
        check();
    }
};

void rawBytes(std::string_view bytes) {
    Session session;
    bardolex::lsp::FrameReader reader;
    std::string body;
    // Pieces of 1 to 64 bytes, their sizes drawn from the bytes themselves.
    while (!bytes.empty() && !session.server.exited()) {
        // A first byte of 'C' (67) gives 1 + 67 % 64 = 4 bytes, cut to what is left. The cast
        // matters where char is signed: 0xFF would be -1 there, making the size 0 and the loop
        // endless.
        const std::size_t piece =
            std::min<std::size_t>(bytes.size(), 1 + static_cast<unsigned char>(bytes[0]) % 64);
        reader.feed(bytes.substr(0, piece));
        bytes.remove_prefix(piece);
        // A piece may complete several frames or none, so the reader is drained before it gets
        // more. Only Incomplete ends this loop, which relies on next moving on after a bad header.
        // Whether the server has exited is looked at between pieces, so later frames of the same
        // piece still reach it.
        for (;;) {
            const bardolex::lsp::FrameStatus status = reader.next(body);
            if (status == bardolex::lsp::FrameStatus::Incomplete) break;
            if (status == bardolex::lsp::FrameStatus::BadHeader) {
                session.server.badFrame(session.out);
            } else {
                session.server.receive(body, session.out);
            }
        }
        session.out.clear();  // ids here are the input's own; only crashes count
        session.server.idle(session.out);
        session.out.clear();
    }
}

Json position(std::int64_t line, std::int64_t character) {
    return {{"line", line}, {"character", character}};
}

// Plays a whole client session in the order the protocol asks for: initialize, initialized,
// didOpen, the operations, shutdown, exit. The utf8 flag switches two capabilities at once, the
// offered position encoding and hierarchical document symbols, so both variants of each can be
// reached.
void script(std::string_view operations, std::string_view text, bool utf8) {
    Session session;
    session.request("initialize",
                    {{"capabilities",
                      {{"general", {{"positionEncodings", utf8 ? Json({"utf-8"}) : Json::array()}}},
                       {"textDocument",
                        {{"documentSymbol", {{"hierarchicalDocumentSymbolSupport", utf8}}}}}}}});
    session.notify("initialized", Json::object());
    session.notify("textDocument/didOpen",
                   {{"textDocument",
                     {{"uri", kUri}, {"languageId", "poet"}, {"version", 1}, {"text", text}}}});
    session.idle();
    const Json document = {{"uri", kUri}};
    // Matches the version sent with didOpen. Both kinds of edit increment it first, so the
    // versions sent keep rising.
    std::int64_t version = 1;
    std::size_t done = 0;
    // Each operation: a letter, then a line and a character (one byte each).
    for (std::size_t i = 0; i + 2 < operations.size() && done < kMostOperations; i += 3, ++done) {
        const char op = operations[i];
        // Lines run from 0 to 47 and characters from 0 to 39 whatever the document's size, so a
        // position may lie beyond its end.
        const auto line =
            static_cast<std::int64_t>(static_cast<unsigned char>(operations[i + 1]) % 48);
        const auto character =
            static_cast<std::int64_t>(static_cast<unsigned char>(operations[i + 2]) % 40);
        const Json at = {{"textDocument", document}, {"position", position(line, character)}};
        // The end may come before the start: character 6 gives 6 % 3 = 0 further lines and 42 % 40
        // = 2, a range from 6 back to 2 on one line. Character 10 ends one line down, at 30.
        const Json range = {{"start", position(line, character)},
                            {"end", position(line + character % 3, (character * 7) % 40)}};
        // The letter 'a' (97) leaves 1 and edits, 'c' (99) leaves 3 and asks for completion.
        switch (op % 16) {
            case 0:
            case 1: {
                // An edit: the text put in is a piece of the poet file.
                const std::size_t from =
                    static_cast<std::size_t>(line * 13 + character) % (text.size() + 1);
                const std::string with(text.substr(from, static_cast<std::size_t>(character % 24)));
                session.notify("textDocument/didChange",
                               {{"textDocument", {{"uri", kUri}, {"version", ++version}}},
                                {"contentChanges", {{{"range", range}, {"text", with}}}}});
                break;
            }
            case 2:
                session.idle();
                break;
            case 3:
                session.request("textDocument/completion", at);
                break;
            case 4:
                session.request("textDocument/hover", at);
                break;
            case 5:
                session.request("textDocument/definition", at);
                break;
            case 6:
                session.request("textDocument/references",
                                {{"textDocument", document},
                                 {"position", position(line, character)},
                                 {"context", {{"includeDeclaration", character % 2 == 0}}}});
                break;
            case 7:
                session.request("textDocument/prepareRename", at);
                break;
            case 8:
                // The new name is the file's first 0 to 7 bytes, so it can be empty or no valid
                // name. The request must be answered all the same.
                session.request("textDocument/rename",
                                {{"textDocument", document},
                                 {"position", position(line, character)},
                                 {"newName", std::string(text.substr(
                                                 0, static_cast<std::size_t>(character % 8)))}});
                break;
            case 9:
                session.request("textDocument/documentSymbol", {{"textDocument", document}});
                break;
            case 10:
                session.request("textDocument/foldingRange", {{"textDocument", document}});
                break;
            case 11:
                session.request("textDocument/codeAction",
                                {{"textDocument", document},
                                 {"range", range},
                                 {"context", {{"diagnostics", Json::array()}}}});
                break;
            case 12:
                session.request("textDocument/semanticTokens/full", {{"textDocument", document}});
                break;
            case 13:
                // The seed differs for each pair of line and character, from 0 to 1919. The width
                // runs from -8 to 39, so zero and negative widths are tried as well.
                session.request("workspace/executeCommand", {{"command", "bardolex.poem"},
                                                             {"arguments",
                                                              {kUri,
                                                               {{"seed", line * 40 + character},
                                                                {"lines", character % 8},
                                                                {"width", line - 8}}}}});
                break;
            case 14:
                // A change without a range replaces the whole document, here with the file's text
                // from a byte offset of at most 47.
                session.notify("textDocument/didChange",
                               {{"textDocument", {{"uri", kUri}, {"version", ++version}}},
                                {"contentChanges",
                                 {{{"text", std::string(text.substr(static_cast<std::size_t>(line) %
                                                                    (text.size() + 1)))}}}}});
                break;
            // Remainder 15 comes here, as do negative remainders where char is signed.
            default:
                // Something malformed: a request with parameters of the wrong shape.
                session.request("textDocument/hover", {{"textDocument", line}, {"position", "x"}});
                break;
        }
    }
    session.idle();
    // The request must be answered before exit is sent, as the exit status depends on shutdown
    // having come first.
    session.request("shutdown", nullptr);
    session.notify("exit", nullptr);
    if (!session.server.exited() || session.server.exitStatus() != 0) {
        fail("shutdown then exit did not end with status 0");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Returning -1 keeps the input out of the corpus. An empty one has no mode byte, and size - 1
    // below would wrap.
    if (size == 0) return -1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) == 0) {
        rawBytes(bytes);
        return 0;
    }
    const std::size_t newline = bytes.find('\n');
    if (newline == std::string_view::npos) return -1;
    // Bit 0 of the first byte chose the script and bit 1 sets utf8: '1' (0x31) runs without it,
    // '3' (0x33) with it. The line feed that parts script from file belongs to neither.
    script(bytes.substr(0, newline), bytes.substr(newline + 1), (data[0] & 2) != 0);
    return 0;
}
