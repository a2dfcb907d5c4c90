// The language server's state and its handling of messages, apart from any
// stream: a message body goes in, the bodies to send come out, so the tests
// and the fuzzer drive it as the standard input loop does.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/document.h"
#include "lsp/features.h"

namespace bardolex::lsp {

class Server {
  public:
    // Handles the body of one message, appending what is to be sent, in order.
    void receive(std::string_view body, std::vector<std::string>& out);
    // A frame whose header had no usable Content-Length.
    void badFrame(std::vector<std::string>& out);
    // Called when no message waits: the diagnostics of every document that
    // changed since, so a burst of edits is linted once.
    void idle(std::vector<std::string>& out);

    bool exited() const { return exited_; }
    // 0 after shutdown then exit, 1 for exit alone or the end of the input.
    int exitStatus() const { return shutDown_ ? 0 : 1; }

  private:
    Answer request(const std::string& method, const Json& params);
    void notification(const std::string& method, const Json& params, std::vector<std::string>& out);
    Answer initialize(const Json& params);
    const Document* find(const Json& params, Answer& failure) const;

    enum class State { Starting, Running, ShuttingDown };
    State state_ = State::Starting;
    bool shutDown_ = false;
    bool exited_ = false;
    bool hierarchicalSymbols_ = false;
    Encoding encoding_ = Encoding::Utf16;
    std::map<std::string, Document, std::less<>> documents_;
    std::vector<std::string> pending_;  // uris whose diagnostics are to be sent
    // What was last published for each document: a change within a line
    // mostly leaves the findings as they were, and their JSON is kept.
    struct Published {
        std::vector<Finding> findings;
        Json diagnostics;
    };
    std::map<std::string, Published, std::less<>> published_;
};

}  // namespace bardolex::lsp
