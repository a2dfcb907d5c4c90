/*
 * Answers the messages of an editor and keeps the open documents between them. receive parses a
 * body and passes it to request if it carries an id, or to notification if not; state_ decides
 * what either accepts, moving from Starting through Running to ShuttingDown. Opening or changing a
 * document only puts its uri in pending_, and idle later publishes the diagnostics for those.
 * Outgoing bodies are appended to out as text, and framing and writing them is left to the caller.
 */
#include "lsp/server.h"

#include <algorithm>
#include <ctime>
#include <exception>

namespace bardolex::lsp {

namespace {

// A poem for an editor; -L of millions is for the command line.
constexpr std::int64_t kMostPoemLines = 100000;

// The -1 turns indentation off. The library's default error handler would throw on invalid UTF-8,
// and the reply would be lost with it.
std::string dumped(const Json& message) {
    // Documents arrive as JSON and so are UTF-8, but a text cut by the
    // engine is not checked again: anything amiss becomes U+FFFD.
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Code 0 means success. A reply holds either an error or a result, and a null result is still
// written, as the protocol wants one of the two present.
std::string response(const Json& id, const Answer& answer) {
    Json message = {{"jsonrpc", "2.0"}, {"id", id}};
    if (answer.code != 0) {
        message["error"] = {{"code", answer.code}, {"message", answer.message}};
    } else {
        message["result"] = answer.result;
    }
    return dumped(message);
}

std::string notice(std::string method, Json params) {
    return dumped(
        {{"jsonrpc", "2.0"}, {"method", std::move(method)}, {"params", std::move(params)}});
}

// A missing member or one that is not a number throws. receive turns that into an invalid-params
// error for a request and into a log message for a notification.
Position positionOf(const Json& json) {
    return {json.at("line").get<std::int64_t>(), json.at("character").get<std::int64_t>()};
}

Range rangeOf(const Json& json) {
    return {positionOf(json.at("start")), positionOf(json.at("end"))};
}

// An integer argument as the command reads its options: modulo 2^32.
std::uint32_t wrapped(const Json& value) {
    // The unsigned test comes first because is_number_integer holds for unsigned values too, and
    // those may be too large for int64. 4294967296 becomes 0, and -1 becomes 4294967295.
    if (value.is_number_unsigned()) return static_cast<std::uint32_t>(value.get<std::uint64_t>());
    if (value.is_number_integer()) return static_cast<std::uint32_t>(value.get<std::int64_t>());
    // Fractions and strings end up here. Being the library's own exception type, it reaches the
    // client as invalid params, not as an internal error.
    throw Json::type_error::create(302, "seed, lines and width must be integers", &value);
}

// Change 2 asks the client for incremental edits, which didChange applies range by range. The
// encoding announced here has to be the one in encoding_, since both sides count columns by it
// from then on.
Json capabilities(Encoding encoding) {
    Json legend = {{"tokenTypes", kTokenTypes}, {"tokenModifiers", kTokenModifiers}};
    return {
        {"positionEncoding", encoding == Encoding::Utf8 ? "utf-8" : "utf-16"},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
        {"completionProvider", {{"triggerCharacters", {"/", "&", "*"}}}},
        {"hoverProvider", true},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"renameProvider", {{"prepareProvider", true}}},
        {"documentSymbolProvider", true},
        {"foldingRangeProvider", true},
        {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
        {"semanticTokensProvider", {{"legend", legend}, {"full", true}}},
        {"executeCommandProvider", {{"commands", {"bardolex.poem"}}}},
    };
}

}  // namespace

void Server::receive(std::string_view body, std::vector<std::string>& out) {
    Json message;
    try {
        message = Json::parse(body);
    } catch (const Json::exception& error) {
        // A body that does not parse has no id to quote, so the error goes out with a null one.
        out.push_back(response(nullptr, Answer::error(kParseError, error.what())));
        return;
    }
    if (!message.is_object()) {
        out.push_back(
            response(nullptr, Answer::error(kInvalidRequest, "a message is a JSON object")));
        return;
    }
    const auto id = message.find("id");
    const auto method = message.find("method");
    const bool hasId = id != message.end();
    // A null id and a fractional one are refused here as well. Without an id member the message is
    // a notification and passes.
    if (hasId && !id->is_string() && !id->is_number_integer()) {
        out.push_back(
            response(nullptr, Answer::error(kInvalidRequest, "an id is a number or a string")));
        return;
    }
    if (method == message.end() || !method->is_string()) {
        // A client's answer to a request of ours: we send none, so it is dropped.
        if (hasId && (message.contains("result") || message.contains("error"))) return;
        out.push_back(response(hasId ? *id : Json(nullptr),
                               Answer::error(kInvalidRequest, "a message without a method")));
        return;
    }
    // Stands in for absent params, so lookups with a default still work and required members fail
    // in the usual way. It is static because given only refers to it.
    static const Json kNoParams = Json::object();
    const auto params = message.find("params");
    const Json& given = params == message.end() ? kNoParams : *params;
    const std::string name = method->get<std::string>();
    // A notification may not be answered, so a failure in one is reported through the client's
    // log, where type 1 marks an error.
    if (!hasId) {
        try {
            notification(name, given, out);
        } catch (const std::exception& error) {
            out.push_back(notice("window/logMessage",
                                 {{"type", 1}, {"message", name + ": " + error.what()}}));
        }
        return;
    }
    Answer answer;
    try {
        // The library's exceptions derive from std::exception and must be caught first: they mean
        // that the parameters had the wrong shape, while anything else counts as an internal
        // error.
        answer = request(name, given);
    } catch (const Json::exception& error) {
        answer = Answer::error(kInvalidParams, error.what());
    } catch (const std::exception& error) {
        answer = Answer::error(kInternalError, error.what());
    }
    out.push_back(response(*id, answer));
}

void Server::badFrame(std::vector<std::string>& out) {
    out.push_back(
        response(nullptr, Answer::error(kParseError, "a header without a Content-Length")));
}

void Server::idle(std::vector<std::string>& out) {
    for (const std::string& uri : pending_) {
        const auto found = documents_.find(uri);
        if (found == documents_.end()) continue;
        const Document& document = found->second;
        // For a document not yet published this creates an entry whose diagnostics are null. That
        // fails the is_array test below and so forces a full build.
        Published& last = published_[uri];
        if (!last.diagnostics.is_array() || !sameFindings(last.findings, document.findings())) {
            last.findings = document.findings();
            last.diagnostics = diagnostics(document, encoding_);
        } else {
            // The findings are the same, but an edit may have moved the text they point at, so
            // only the ranges in the kept JSON are renewed.
            updateRanges(last.diagnostics, document, encoding_);
        }
        Json message = {{"jsonrpc", "2.0"},
                        {"method", "textDocument/publishDiagnostics"},
                        {"params", {{"uri", uri}, {"version", document.version()}}}};
        // Lent to the message while it is written, then kept again.
        message["params"]["diagnostics"] = std::move(last.diagnostics);
        out.push_back(dumped(message));
        // Without this the next round would find no array and build the diagnostics anew.
        last.diagnostics = std::move(message["params"]["diagnostics"]);
    }
    pending_.clear();
}

Answer Server::initialize(const Json& params) {
    // Each missing level falls back to an empty object or array, so a client that names no
    // encodings gets UTF-16, the protocol's default.
    const Json capabilities = params.value("capabilities", Json::object());
    const Json encodings =
        capabilities.value("general", Json::object()).value("positionEncodings", Json::array());
    encoding_ = Encoding::Utf16;
    // The place of "utf-8" in the client's list does not matter: it is taken wherever it stands.
    if (encodings.is_array() &&
        std::find(encodings.begin(), encodings.end(), "utf-8") != encodings.end()) {
        encoding_ = Encoding::Utf8;
    }
    const Json symbols =
        capabilities.value("textDocument", Json::object()).value("documentSymbol", Json::object());
    hierarchicalSymbols_ = symbols.value("hierarchicalDocumentSymbolSupport", false);
    // Set only after the lookups above, which throw on members of the wrong type. A failed
    // initialize thus leaves the server in Starting, and the client can send another.
    state_ = State::Running;
    // The lsp:: is needed because the local variable capabilities hides the function of that name.
    return Answer(Json{{"capabilities", lsp::capabilities(encoding_)},
                       {"serverInfo", {{"name", "bardolex-lsp"}, {"version", BARDOLEX_VERSION}}}});
}

// Returns a pointer into documents_, valid until that document is closed, or null with failure
// filled in when the uri is not open. Params without a uri throw instead.
const Document* Server::find(const Json& params, Answer& failure) const {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const auto document = documents_.find(uri);
    if (document != documents_.end()) return &document->second;
    failure = Answer::error(kInvalidParams, "no open document " + uri);
    return nullptr;
}

Answer Server::request(const std::string& method, const Json& params) {
    if (state_ == State::Starting && method != "initialize") {
        return Answer::error(kServerNotInitialized, "the first request must be initialize");
    }
    // This refuses a second shutdown too. exit still gets through, because it comes as a
    // notification.
    if (state_ == State::ShuttingDown) {
        return Answer::error(kInvalidRequest, "the server is shutting down");
    }
    if (method == "initialize") {
        if (state_ != State::Starting)
            return Answer::error(kInvalidRequest, "initialize came twice");
        return initialize(params);
    }
    if (method == "shutdown") {
        // state_ turns away later requests, while shutDown_ is what makes the exit status 0.
        state_ = State::ShuttingDown;
        shutDown_ = true;
        return Answer(nullptr);
    }
    if (method == "workspace/executeCommand") {
        const std::string command = params.at("command").get<std::string>();
        if (command != "bardolex.poem")
            return Answer::error(kInvalidParams, "no command " + command);
        // The first argument is the document's uri and the second, if there is one, an object of
        // options. An empty list makes at(0) throw, which the client sees as invalid params.
        const Json arguments = params.value("arguments", Json::array());
        const std::string uri = arguments.at(0).get<std::string>();
        const auto document = documents_.find(uri);
        if (document == documents_.end())
            return Answer::error(kInvalidParams, "no open document " + uri);
        const Json options = arguments.size() > 1 ? arguments.at(1) : Json::object();
        if (!options.is_object()) return Answer::error(kInvalidParams, "the options are an object");
        // Without a seed the clock is used in whole seconds, so two calls within one second get
        // the same seed.
        const std::uint32_t seed = options.contains("seed")
                                       ? wrapped(options.at("seed"))
                                       : static_cast<std::uint32_t>(std::time(nullptr));
        // Wrapped before the limit below is tested: 4294967302 becomes 6 and is accepted, while
        // 100001 is refused.
        const auto lines =
            static_cast<std::int32_t>(options.contains("lines") ? wrapped(options.at("lines")) : 6);
        const auto width = static_cast<std::int32_t>(
            options.contains("width") ? wrapped(options.at("width")) : 60);
        if (lines > kMostPoemLines) {
            return Answer::error(kInvalidParams,
                                 "lines: at most " + std::to_string(kMostPoemLines));
        }
        return poem(document->second, seed, lines, width);
    }

    // The numbers are the case labels of the switch below, and both must change together: an entry
    // whose number has no case falls to the default and is answered with semantic tokens.
    static const std::map<std::string_view, int> kDocumentRequests = {
        {"textDocument/completion", 0},     {"textDocument/hover", 1},
        {"textDocument/definition", 2},     {"textDocument/references", 3},
        {"textDocument/prepareRename", 4},  {"textDocument/rename", 5},
        {"textDocument/documentSymbol", 6}, {"textDocument/foldingRange", 7},
        {"textDocument/codeAction", 8},     {"textDocument/semanticTokens/full", 9},
    };
    // The method is looked up before the document, so an unknown method is reported as such even
    // when its params name no open document.
    const auto known = kDocumentRequests.find(method);
    if (known == kDocumentRequests.end())
        return Answer::error(kMethodNotFound, "no method " + method);
    Answer failure;
    const Document* document = find(params, failure);
    if (document == nullptr) return failure;
    switch (known->second) {
        case 0:
            return {completion(*document, encoding_, positionOf(params.at("position")))};
        case 1:
            return {hover(*document, encoding_, positionOf(params.at("position")))};
        case 2:
            return {definition(*document, encoding_, positionOf(params.at("position")))};
        case 3: {
            // Where the client does not say, the declaration is included.
            const bool withDefinition =
                params.value("context", Json::object()).value("includeDeclaration", true);
            return {references(*document, encoding_, positionOf(params.at("position")),
                               withDefinition)};
        }
        case 4:
            return {prepareRename(*document, encoding_, positionOf(params.at("position")))};
        case 5:
            return rename(*document, encoding_, positionOf(params.at("position")),
                          params.at("newName").get<std::string>());
        case 6:
            return {documentSymbols(*document, encoding_, hierarchicalSymbols_)};
        case 7:
            return {foldingRanges(*document)};
        case 8:
            return {codeActions(*document, encoding_, rangeOf(params.at("range")))};
        default:
            return {semanticTokens(*document, encoding_)};
    }
}

void Server::notification(const std::string& method, const Json& params,
                          std::vector<std::string>& out) {
    // Handled ahead of the state test, so exit also works before initialize and after shutdown. It
    // only sets the flag, and the input loop stops on seeing it.
    if (method == "exit") {
        exited_ = true;
        return;
    }
    if (state_ != State::Running) return;
    if (method == "textDocument/didOpen") {
        const Json& item = params.at("textDocument");
        const std::string uri = item.at("uri").get<std::string>();
        std::string text = item.at("text").get<std::string>();
        const std::int64_t version = item.value("version", 0);
        // Opening a uri that is already open replaces its document.
        documents_.insert_or_assign(uri, Document(uri, std::move(text), version));
        // A uri is listed once however many changes come, so idle sends one set of diagnostics for
        // it.
        if (std::find(pending_.begin(), pending_.end(), uri) == pending_.end())
            pending_.push_back(uri);
    } else if (method == "textDocument/didChange") {
        const std::string uri = params.at("textDocument").at("uri").get<std::string>();
        const auto found = documents_.find(uri);
        if (found == documents_.end()) return;
        Document& document = found->second;
        const std::int64_t version = params.at("textDocument").value("version", document.version());
        // Each range refers to the text as the changes before it left it, so the offsets must be
        // worked out inside the loop, on the document already edited.
        for (const Json& change : params.at("contentChanges")) {
            if (change.contains("range")) {
                const Range range = rangeOf(change.at("range"));
                const std::size_t begin = document.text().offsetOf(range.start, encoding_);
                const std::size_t end = document.text().offsetOf(range.end, encoding_);
                // A range whose end lies before its start becomes empty: with begin 10 and end 4
                // the text is inserted at 10 and nothing is removed.
                document.edit(begin, std::max(begin, end), change.at("text").get<std::string>());
            } else {
                // A change without a range replaces the whole text. The old version is passed on
                // because the new one is set once, after the last change.
                document.setText(change.at("text").get<std::string>(), document.version());
            }
        }
        document.setVersion(version);
        if (std::find(pending_.begin(), pending_.end(), uri) == pending_.end())
            pending_.push_back(uri);
    } else if (method == "textDocument/didClose") {
        const std::string uri = params.at("textDocument").at("uri").get<std::string>();
        if (documents_.erase(uri) == 0) return;
        // Otherwise the uri would stay listed for idle with no document behind it. Dropping the
        // published entry as well makes a later opening start from a full build.
        std::erase(pending_, uri);
        published_.erase(uri);
        // An empty list makes the editor remove the diagnostics it still shows for the closed
        // document.
        out.push_back(notice("textDocument/publishDiagnostics",
                             {{"uri", uri}, {"diagnostics", Json::array()}}));
    }
}

}  // namespace bardolex::lsp
