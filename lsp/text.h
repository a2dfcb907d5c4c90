// An open document's text: its lines as an editor counts them, positions in
// the encoding the client chose, and the edits it sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bardolex::lsp {

enum class Encoding { Utf8, Utf16 };

struct Position {
    std::int64_t line = 0;
    std::int64_t character = 0;
};

struct Range {
    Position start;
    Position end;
};

class Text {
  public:
    explicit Text(std::string bytes = {});

    const std::string& bytes() const { return bytes_; }
    // Lines end at LF, CR LF or a lone CR, as editors count them.
    std::int64_t lineCount() const { return static_cast<std::int64_t>(starts_.size()); }
    std::string_view line(std::int64_t index) const;  // without its line break
    std::size_t lineStart(std::int64_t index) const {
        return starts_[static_cast<std::size_t>(index)];
    }

    // The editor's line where the LF-counted line `lfLine` (from 1, as the
    // loader and lint count: a lone CR ends no line there) begins; 0 for 0.
    std::int64_t editorLine(std::int64_t lfLine) const;

    // A position past the end of its line stands for the line's end, one past
    // the last line for the end of the text, and one inside a character for
    // that character's start.
    std::size_t offsetOf(Position position, Encoding encoding) const;
    Position positionOf(std::size_t offset, Encoding encoding) const;
    Range rangeOf(std::size_t begin, std::size_t end, Encoding encoding) const;
    // The whole of line `index`, from its first character to its end.
    Range lineRange(std::int64_t index, Encoding encoding) const;

    // Replaces the bytes from `begin` to `end` (offsets, begin <= end <= size).
    void replace(std::size_t begin, std::size_t end, std::string_view with);

  private:
    void index();

    std::string bytes_;
    std::vector<std::size_t> starts_;     // where each line begins
    std::vector<std::int64_t> lfStarts_;  // the editor's line where each LF-counted line begins
};

// How many code units of `encoding` the UTF-8 bytes take; bytes that are no
// UTF-8 count one unit each.
std::int64_t unitsOf(std::string_view bytes, Encoding encoding);
// The number of bytes at the front of `bytes` that make up `units` code
// units, never ending inside a character.
std::size_t bytesOf(std::string_view bytes, std::int64_t units, Encoding encoding);

}  // namespace bardolex::lsp
