#include "lsp/frames.h"

#include <cctype>
#include <charconv>

namespace bardolex::lsp {

namespace {

// A header that never ends is given up on rather than held for ever.
constexpr std::size_t kLongestHeader = 64 * 1024;

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The value of Content-Length, or -1 when it is missing or no number.
long long contentLength(std::string_view header) {
    long long length = -1;
    while (!header.empty()) {
        const std::size_t end = header.find("\r\n");
        const std::string_view line = header.substr(0, end);
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 2);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (!sameLetters(trimmed(line.substr(0, colon)), "Content-Length")) continue;
        const std::string_view value = trimmed(line.substr(colon + 1));
        long long parsed = 0;
        const auto [rest, error] =
            std::from_chars(value.data(), value.data() + value.size(), parsed);
        if (error != std::errc() || rest != value.data() + value.size() || parsed < 0) return -1;
        length = parsed;
    }
    return length;
}

}  // namespace

FrameStatus FrameReader::next(std::string& body) {
    // Whatever was handed out goes once it is a good part of the buffer, so a
    // stream of small messages costs no copying of the rest each time.
    if (taken_ > 0 && taken_ * 2 >= buffer_.size()) {
        buffer_.erase(0, taken_);
        taken_ = 0;
    }
    const std::string_view rest = std::string_view(buffer_).substr(taken_);
    const std::size_t blank = rest.find("\r\n\r\n");
    if (blank == std::string_view::npos) {
        if (rest.size() <= kLongestHeader) return FrameStatus::Incomplete;
        buffer_.clear();
        taken_ = 0;
        return FrameStatus::BadHeader;
    }
    const long long length = contentLength(rest.substr(0, blank));
    if (length < 0) {
        taken_ += blank + 4;
        return FrameStatus::BadHeader;
    }
    const std::size_t bodyStart = blank + 4;
    if (static_cast<unsigned long long>(length) > rest.size() - bodyStart)
        return FrameStatus::Incomplete;
    body.assign(rest.substr(bodyStart, static_cast<std::size_t>(length)));
    taken_ += bodyStart + static_cast<std::size_t>(length);
    return FrameStatus::Message;
}

std::string frame(std::string_view body) {
    std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    framed.append(body);
    return framed;
}

}  // namespace bardolex::lsp
