#include "poem/formats.h"

#include <bardolex/bardolex.h>

#include <array>
#include <cstddef>

namespace bardolex {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

unsigned byteAt(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

// The length of the sequence at `i`: the whole character when `valid`,
// else its maximal ill-formed subpart, at least the one byte.
struct Sequence {
    std::size_t length;
    bool valid;
};

Sequence sequenceAt(std::string_view text, std::size_t i) {
    const unsigned lead = byteAt(text, i);
    if (lead < 0x80) return {1, true};
    std::size_t following = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        if (lead == 0xE0) low = 0xA0;   // no overlong form
        if (lead == 0xED) high = 0x9F;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        following = 3;
        if (lead == 0xF0) low = 0x90;   // no overlong form
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return {1, false};
    }
    for (std::size_t n = 1; n <= following; ++n) {
        if (i + n >= text.size()) return {n, false};
        const unsigned next = byteAt(text, i + n);
        if (next < low || next > high) return {n, false};
        low = 0x80;
        high = 0xBF;
    }
    return {following + 1, true};
}

void appendNumber(std::string& out, std::uint64_t value) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* start = end;
    do {
        *--start = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.append(start, end);
}

// The poem's lines without their line feeds; a last line without one counts.
template <typename Each>
void forEachLine(std::string_view poem, Each each) {
    std::size_t start = 0;
    while (start < poem.size()) {
        std::size_t end = poem.find('\n', start);
        if (end == std::string_view::npos) end = poem.size();
        each(poem.substr(start, end - start), end == poem.size() || end + 1 == poem.size());
        start = end + 1;
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void appendBlankEntity(std::string& out, char c) { out += c == ' ' ? "&#32;" : "&#9;"; }

// One poem line as CommonMark text. Blanks at either end, which CommonMark
// strips, are character references; a character that could begin a block
// (a heading, list, quote, fence or setext underline) at the front, and
// every inline markup character anywhere, are backslash-escaped.
void appendMarkdownLine(std::string& out, std::string_view line) {
    std::size_t begin = 0;
    while (begin < line.size() && isBlank(line[begin])) appendBlankEntity(out, line[begin++]);
    std::size_t end = line.size();
    while (end > begin && isBlank(line[end - 1])) --end;
    std::string escaped;
    std::size_t i = begin;
    if (i < end) {
        const char first = line[i];
        if (first == '#' || first == '-' || first == '+' || first == '=' || first == '~') {
            escaped += '\\';
        }
    }
    // An ordered list's marker: digits, then "." or ")".
    std::size_t digits = i;
    while (digits < end && line[digits] >= '0' && line[digits] <= '9') ++digits;
    const std::size_t listMarker =
        digits > i && digits < end && (line[digits] == '.' || line[digits] == ')')
            ? digits
            : std::string_view::npos;
    for (; i < end; ++i) {
        const char c = line[i];
        switch (c) {
            case '\\':
            case '`':
            case '*':
            case '_':
            case '[':
            case ']':
            case '<':
            case '>':
            case '&':
                escaped += '\\';
                break;
            default:
                if (i == listMarker) escaped += '\\';
                break;
        }
        escaped += c;
    }
    appendUtf8(out, escaped);
    for (i = end; i < line.size(); ++i) appendBlankEntity(out, line[i]);
}

// Bytes that JSON cannot take as they are: controls, '"', '\\', and those
// of UTF-8 sequences, which are checked.
constexpr auto kJsonAttention = [] {
    std::array<bool, 256> attention{};
    for (std::size_t c = 0; c < 256; ++c)
        attention[c] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
    return attention;
}();

// A poem's lines are kept apart for its text up to this many; a longer poem
// is escaped a second time.
constexpr std::size_t kMostLinesKept = 64;

void appendJsonEscaped(std::string& out, std::string_view bytes);

}  // namespace

void appendUtf8(std::string& out, std::string_view bytes) {
    std::size_t run = 0;  // the start of the bytes not yet appended
    for (std::size_t i = 0; i < bytes.size();) {
        if (byteAt(bytes, i) < 0x80) {
            ++i;
            continue;
        }
        const Sequence sequence = sequenceAt(bytes, i);
        if (!sequence.valid) {
            out.append(bytes.substr(run, i - run));
            out += kReplacement;
            run = i + sequence.length;
        }
        i += sequence.length;
    }
    out.append(bytes.substr(run));
}

namespace {

void appendJsonEscaped(std::string& out, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t run = 0;  // the start of the bytes not yet appended
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned c = byteAt(bytes, i);
        if (!kJsonAttention[c]) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            const Sequence sequence = sequenceAt(bytes, i);
            if (!sequence.valid) {
                out.append(bytes.substr(run, i - run));
                out += kReplacement;
                run = i + sequence.length;
            }
            i += sequence.length;
            continue;
        }
        out.append(bytes.substr(run, i - run));
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
                break;
        }
        run = ++i;
    }
    out.append(bytes.substr(run));
}

}  // namespace

void appendJsonString(std::string& out, std::string_view bytes) {
    out += '"';
    appendJsonEscaped(out, bytes);
    out += '"';
}

void appendJsonPoem(std::string& out, std::uint32_t seed, std::string_view poem) {
    out += "{\"number\": ";
    appendNumber(out, bardolex_number(seed));
    out += ", \"seed\": ";
    appendNumber(out, seed);
    out += ", \"lines\": [";
    // Each line is escaped once: the text is the same lines, each with its
    // line feed, so its escaped form is theirs joined by "\n".
    const std::size_t linesStart = out.size();
    std::size_t pieces[2 * kMostLinesKept];
    std::size_t kept = 0;
    bool first = true;
    bool fedLast = false;
    forEachLine(poem, [&](std::string_view line, bool last) {
        if (!first) out += ", ";
        first = false;
        out += '"';
        const std::size_t start = out.size();
        appendJsonEscaped(out, line);
        if (kept < kMostLinesKept) {
            pieces[2 * kept] = start;
            pieces[2 * kept + 1] = out.size();
        }
        ++kept;
        out += '"';
        fedLast = last && line.data() + line.size() < poem.data() + poem.size();
    });
    out += "], \"text\": \"";
    if (kept <= kMostLinesKept) {
        out.reserve(out.size() + (out.size() - linesStart) + 2);
        for (std::size_t i = 0; i < kept; ++i) {
            out.append(out, pieces[2 * i], pieces[2 * i + 1] - pieces[2 * i]);
            if (i + 1 < kept || fedLast) out += "\\n";
        }
    } else {
        appendJsonEscaped(out, poem);
    }
    out += "\"}";
}

void appendMarkdownPoem(std::string& out, std::uint32_t seed, std::string_view poem) {
    out += "## ";
    appendNumber(out, bardolex_number(seed));
    out += '\n';
    if (poem.empty()) return;
    out += '\n';
    forEachLine(poem, [&](std::string_view line, bool last) {
        appendMarkdownLine(out, line);
        // A backslash at the end of a line is a hard line break; alone on a
        // line it keeps an empty line inside the paragraph.
        if (!last) out += '\\';
        out += '\n';
    });
}

}  // namespace bardolex
