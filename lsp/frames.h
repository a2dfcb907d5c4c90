// The frames of the base protocol: a header of "Content-Length: N" (and
// whatever else the client sends) and a blank line, then N bytes of JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bardolex::lsp {

enum class FrameStatus {
    Message,     // a whole body was taken
    Incomplete,  // more bytes are needed
    BadHeader,   // a header without a usable Content-Length, which was skipped
};

class FrameReader {
  public:
    void feed(std::string_view bytes) { buffer_.append(bytes); }
    // Takes the next whole message into `body`.
    FrameStatus next(std::string& body);
    bool empty() const { return buffer_.empty(); }

  private:
    std::string buffer_;
    std::size_t taken_ = 0;  // bytes of buffer_ already handed out
};

std::string frame(std::string_view body);

}  // namespace bardolex::lsp
