// What each line of a poet file is, as the loader reads it: comments,
// keywords, the sections and the role of every line in them, the type names
// with where each is written, placeholders and gender markers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lsp/text.h"

namespace bardolex::lsp {

enum class Role : std::uint8_t {
    Ignored,  // blank, or after a NUL byte, which ends what the loader reads
    Comment,
    Keyword,  // the line that opens or closes its section (the first one of its text)
    Outside,  // outside every section
    Exclamation,
    Noun,
    VerbHeader,
    Template,
    QualityHeader,
    Quality,
};

enum class Kind : std::uint8_t { Exclamations, Nouns, Verbs, Qualities };
inline constexpr std::size_t kKinds = 4;

struct Keyword {
    std::string_view text;
    Kind kind;
    bool start;
};
inline constexpr std::array<Keyword, 8> kKeywords = {{
    {"&EXCLAMATIONS", Kind::Exclamations, true},
    {"&ENDEXCLAMATIONS", Kind::Exclamations, false},
    {"&NOUNS", Kind::Nouns, true},
    {"&ENDNOUNS", Kind::Nouns, false},
    {"&VERBS", Kind::Verbs, true},
    {"&ENDVERBS", Kind::Verbs, false},
    {"&QUALITIES", Kind::Qualities, true},
    {"&ENDQUALITIES", Kind::Qualities, false},
}};
inline constexpr std::array<std::string_view, 6> kMarkers = {"(he)",   "(she)", "(it)",
                                                             "(they)", "(i)",   "(we)"};
inline constexpr std::array<std::string_view, 5> kPlaceholders = {"*sub", "*obj", "*psub", "*ref",
                                                                  "*pobj"};

struct Section {
    std::int64_t start = -1;  // the editor's line of its keywords; -1 where there is none
    std::int64_t end = -1;
    bool hasBody() const { return start >= 0 && end > start; }
};

// A verb header and its templates, or a quality header and its quality lines.
struct Group {
    std::int64_t header;
    std::int64_t last;  // the last line under it, or the header itself
    std::int64_t members;
};

// One type name as written: the bytes between its two slashes.
struct TypeUse {
    std::int64_t line;
    std::size_t begin;  // offsets into the text, of the first byte after the opening slash
    std::size_t end;    // and of the closing slash
    std::uint32_t name;
};

// A placeholder or a gender marker, where it stands.
struct Mark {
    std::int64_t line;
    std::size_t begin;
    std::size_t end;
};

struct Scan {
    std::vector<Role> roles;  // one a line
    std::array<Section, kKinds> sections;
    std::vector<std::int64_t> keywordLines;  // the lines that hold a keyword that counts
    std::vector<Group> verbGroups;
    std::vector<Group> qualityGroups;
    std::vector<std::string>
        names;                  // each distinct type name, slashes included, in order of first use
    std::vector<TypeUse> uses;  // in text order
    std::vector<std::vector<std::uint32_t>> usesOf;  // indices into `uses`, for each name
    std::unordered_map<std::string, std::uint32_t> nameIndex;
    std::vector<Mark> placeholders;
    std::vector<Mark> markers;

    // The name written at `offset` (inside it or on one of its slashes), or -1.
    std::int64_t useAt(std::int64_t line, std::size_t offset) const;
};

Scan scanText(const Text& text);

// The text of a line as the loader compares it: without trailing blanks.
std::string_view trimmedEnd(std::string_view line);

}  // namespace bardolex::lsp
