/*
 * Converts between byte offsets in a text and an editor's positions, whose columns count UTF-8
 * bytes or UTF-16 units. index builds two tables: starts_ holds the offset of each line as the
 * editor sees it, ended by a line feed, a carriage return or both, and lfStarts_ gives, for lines
 * ended by line feeds alone, their place in starts_. The constructor and replace both rebuild the
 * tables after setting the bytes, because the lookups rely on them. Each table begins with a 0, so
 * even an empty text has one line.
 */
#include "lsp/text.h"

#include <algorithm>
#include <cstring>

namespace bardolex::lsp {

namespace {

// The length of the UTF-8 sequence led by `lead` and its UTF-16 units; a
// byte that leads nothing is one unit alone.
struct CharacterSize {
    std::size_t bytes;
    std::int64_t utf16;
};

// at must lie inside the text. The bytes F0 9F 98 80 give 4 bytes and 2 units, a surrogate pair. A
// C3 at the very end gives 1 and 1, since its second byte is missing.
CharacterSize sizeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = lead <= 0xEF ? 3 : 1;
    } else if (lead >= 0xC2) {
        length = 2;
    }
    if (at + length > text.size()) return {1, 1};
    for (std::size_t i = 1; i < length; ++i) {
        // Continuation bytes have the form 10xxxxxx. Where one is wrong, only the lead is
        // consumed, so the byte that broke the sequence is looked at again by itself.
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return {1, 1};
    }
    return {length, length == 4 ? 2 : 1};
}

}  // namespace

std::int64_t unitsOf(std::string_view bytes, Encoding encoding) {
    if (encoding == Encoding::Utf8) return static_cast<std::int64_t>(bytes.size());
    std::int64_t units = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            ++units;
            ++at;
            continue;
        }
        const CharacterSize size = sizeAt(bytes, at);
        units += size.utf16;
        at += size.bytes;
    }
    return units;
}

// Stops before a character that the count would split. For "a", a 4-byte character and "b" in
// UTF-16, 2 units give offset 1 and 3 units give offset 5. Too large a count gives the whole
// length.
std::size_t bytesOf(std::string_view bytes, std::int64_t units, Encoding encoding) {
    if (units <= 0) return 0;
    std::size_t at = 0;
    std::int64_t counted = 0;
    while (at < bytes.size()) {
        const CharacterSize size = sizeAt(bytes, at);
        const std::int64_t step =
            encoding == Encoding::Utf8 ? static_cast<std::int64_t>(size.bytes) : size.utf16;
        if (counted + step > units) break;
        counted += step;
        at += size.bytes;
    }
    return at;
}

Text::Text(std::string bytes) : bytes_(std::move(bytes)) { index(); }

void Text::index() {
    starts_.assign(1, 0);
    lfStarts_.assign(1, 0);
    // Line feeds found with memchr, and between two of them the carriage
    // returns: one right before its line feed ends nothing more, any other
    // ends a line of its own.
    const char* data = bytes_.data();
    const std::size_t size = bytes_.size();
    for (std::size_t at = 0; at < size;) {
        const auto* feed = static_cast<const char*>(std::memchr(data + at, '\n', size - at));
        const std::size_t end = feed != nullptr ? static_cast<std::size_t>(feed - data) : size;
        for (const char* cr = static_cast<const char*>(std::memchr(data + at, '\r', end - at));
             cr != nullptr;
             cr = static_cast<const char*>(std::memchr(cr + 1, '\r', end - (cr + 1 - data)))) {
            const auto position = static_cast<std::size_t>(cr - data);
            if (feed != nullptr && position + 1 == end) break;
            starts_.push_back(position + 1);
        }
        if (feed == nullptr) break;
        starts_.push_back(end + 1);
        lfStarts_.push_back(static_cast<std::int64_t>(starts_.size()) - 1);
        at = end + 1;
    }
}

std::string_view Text::line(std::int64_t index) const {
    const std::size_t begin = lineStart(index);
    std::size_t end = index + 1 < lineCount() ? lineStart(index + 1) : bytes_.size();
    // The line feed has to go first, since in a "\r\n" pair the carriage return stands before it.
    if (end > begin && bytes_[end - 1] == '\n') --end;
    if (end > begin && bytes_[end - 1] == '\r') --end;
    return std::string_view(bytes_).substr(begin, end - begin);
}

std::int64_t Text::editorLine(std::int64_t lfLine) const {
    if (lfLine <= 1) return 0;
    const auto at = static_cast<std::size_t>(lfLine - 1);
    if (at < lfStarts_.size()) return lfStarts_[at];
    return lineCount() - 1;
}

// A column past the end of its line stops before the line ending and does not run on into the next
// line. Lines out of range give the start or the end of the text.
std::size_t Text::offsetOf(Position position, Encoding encoding) const {
    if (position.line < 0) return 0;
    if (position.line >= lineCount()) return bytes_.size();
    const std::string_view text = line(position.line);
    return lineStart(position.line) + bytesOf(text, position.character, encoding);
}

Position Text::positionOf(std::size_t offset, Encoding encoding) const {
    offset = std::min(offset, bytes_.size());
    // Finds the first line that starts after the offset; the one before it holds the offset. As
    // starts_ begins with 0, there is one.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto line = static_cast<std::int64_t>(after - starts_.begin()) - 1;
    const std::size_t start = lineStart(line);
    const std::string_view text = this->line(line);
    // An offset within the line ending, such as on the "\n" of "\r\n", is drawn back to the end of
    // the visible text.
    const std::size_t within = std::min(offset - start, text.size());
    return {line, unitsOf(text.substr(0, within), encoding)};
}

Range Text::rangeOf(std::size_t begin, std::size_t end, Encoding encoding) const {
    return {positionOf(begin, encoding), positionOf(end, encoding)};
}

Range Text::lineRange(std::int64_t index, Encoding encoding) const {
    index = std::clamp<std::int64_t>(index, 0, lineCount() - 1);
    return {{index, 0}, {index, unitsOf(line(index), encoding)}};
}

// begin must not exceed end, as the difference is unsigned, nor the size of the text, or the
// string throws. The whole text is indexed again, however small the edit.
void Text::replace(std::size_t begin, std::size_t end, std::string_view with) {
    bytes_.replace(begin, end - begin, with);
    index();
}

}  // namespace bardolex::lsp
