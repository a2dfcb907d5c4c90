// The answers about one document: diagnostics, completion, hover, the type
// names' definitions, references and renaming, symbols, folding, quick
// fixes, semantic tokens and the poem, each as the protocol's JSON.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "lsp/document.h"
#include "lsp/text.h"

namespace bardolex::lsp {

using Json = nlohmann::json;

// A request's result, or the error it gets instead (code nonzero).
struct Answer {
    Json result;
    int code = 0;
    std::string message;

    Answer() = default;
    Answer(Json value) : result(std::move(value)) {}  // a result is an answer

    static Answer error(int code, std::string message) {
        Answer answer;
        answer.code = code;
        answer.message = std::move(message);
        return answer;
    }
};

// Error codes of JSON-RPC and the protocol.
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kServerNotInitialized = -32002;
inline constexpr int kRequestFailed = -32803;

// What the semantic tokens' numbers stand for, in the order of the legend.
inline constexpr const char* kTokenTypes[] = {"comment", "keyword", "type", "parameter",
                                              "enumMember"};
inline constexpr const char* kTokenModifiers[] = {"declaration"};

Json toJson(Position position);
Json toJson(const Range& range);

Json diagnostics(const Document& document, Encoding encoding);
// Sets the ranges of `list`, diagnostics() of the same findings for an earlier
// text, to the lines as they are now.
void updateRanges(Json& list, const Document& document, Encoding encoding);
bool sameFindings(const std::vector<Finding>& a, const std::vector<Finding>& b);
Json completion(const Document& document, Encoding encoding, Position position);
Json hover(const Document& document, Encoding encoding, Position position);
Json definition(const Document& document, Encoding encoding, Position position);
Json references(const Document& document, Encoding encoding, Position position,
                bool withDefinition);
Json prepareRename(const Document& document, Encoding encoding, Position position);
Answer rename(const Document& document, Encoding encoding, Position position, std::string newName);
Json documentSymbols(const Document& document, Encoding encoding, bool hierarchical);
Json foldingRanges(const Document& document);
Json codeActions(const Document& document, Encoding encoding, const Range& range);
Json semanticTokens(const Document& document, Encoding encoding);
// The poem bardolex writes for the document with -S`seed` -L`lines` -W`width`.
Answer poem(const Document& document, std::uint32_t seed, std::int32_t lines, std::int32_t width);

}  // namespace bardolex::lsp
