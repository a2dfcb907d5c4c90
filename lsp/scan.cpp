/*
 * Sorts the lines of a poet text into roles and gathers the names and marks written in them.
 * scanText goes over the lines in passes that build on each other: it drops what does not count,
 * finds the keyword lines and with them the section bounds, gives the lines between them their
 * roles, and last collects names, marks and groups by role. That last pass runs in text order,
 * which leaves the uses sorted by line. useAt depends on this order for its binary search.
 */
#include "lsp/scan.h"

#include <algorithm>

namespace bardolex::lsp {

std::string_view trimmedEnd(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line;
}

// The offset counts from the start of the text, not of the line. In "/a/b/" at offset 0 the name a
// spans 1 to 2 and b spans 3 to 4. Offset 2, the shared slash, gives a, because its end counts as
// inside. Offset 0 and offset 5 are inside neither, and the wider second search gives a and b.
std::int64_t Scan::useAt(std::int64_t line, std::size_t offset) const {
    const auto first =
        std::lower_bound(uses.begin(), uses.end(), line,
                         [](const TypeUse& use, std::int64_t l) { return use.line < l; });
    auto onLine = [&](auto&& fits) -> std::int64_t {
        for (auto it = first; it != uses.end() && it->line == line; ++it) {
            if (fits(*it)) return it - uses.begin();
        }
        return -1;
    };
    // Neighbouring names share their slash: the one whose text holds the
    // position wins over the one whose slash it is.
    const std::int64_t inside =
        onLine([&](const TypeUse& use) { return use.begin <= offset && offset <= use.end; });
    if (inside >= 0) return inside;
    return onLine(
        [&](const TypeUse& use) { return use.begin - 1 <= offset && offset <= use.end + 1; });
}

namespace {

// Verbs and qualities are told apart by one character anywhere in the line: a slash makes a verb
// header, an opening parenthesis makes a quality line. A verb line without a slash is thus a
// template, and a quality line without a parenthesis a header.
Role roleIn(Kind kind, std::string_view line) {
    switch (kind) {
        case Kind::Exclamations:
            return Role::Exclamation;
        case Kind::Nouns:
            return Role::Noun;
        case Kind::Verbs:
            return line.find('/') != std::string_view::npos ? Role::VerbHeader : Role::Template;
        case Kind::Qualities:
            return line.find('(') != std::string_view::npos ? Role::Quality : Role::QualityHeader;
    }
    return Role::Outside;
}

void findPlaceholders(std::int64_t line, std::size_t start, std::string_view text,
                      std::vector<Mark>& marks) {
    // The longer names first: "*psub" is no "*sub".
    static constexpr std::string_view kByLength[] = {"*psub", "*pobj", "*sub", "*obj", "*ref"};
    for (std::size_t at = text.find('*'); at != std::string_view::npos;
         at = text.find('*', at + 1)) {
        for (std::string_view name : kByLength) {
            if (text.substr(at, name.size()) == name) {
                marks.push_back({line, start + at, start + at + name.size()});
                // The loop searches on from at + 1, so this leaves it right behind the name: in
                // "*sub*obj" at becomes 3 and the next search starts at 4, on the second star.
                at += name.size() - 1;
                break;
            }
        }
    }
}

void findMarkers(std::int64_t line, std::size_t start, std::string_view text,
                 std::vector<Mark>& marks) {
    for (std::size_t at = text.find('('); at != std::string_view::npos;
         at = text.find('(', at + 1)) {
        for (std::string_view marker : kMarkers) {
            // substr cuts itself short at the end of the text, so an unfinished marker such as
            // "(he" compares unequal instead of reading too far.
            if (text.substr(at, marker.size()) == marker) {
                marks.push_back({line, start + at, start + at + marker.size()});
                break;
            }
        }
    }
}

}  // namespace

Scan scanText(const Text& text) {
    Scan scan;
    const std::int64_t count = text.lineCount();
    scan.roles.assign(static_cast<std::size_t>(count), Role::Ignored);
    // Without a NUL this is npos, which no line start exceeds, so the loop below then runs through
    // all lines.
    const std::size_t nul = text.bytes().find('\0');

    // What the loader keeps of each line: up to a NUL, without trailing blanks.
    std::vector<std::string_view> lines(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        const std::size_t start = text.lineStart(i);
        if (start > nul) break;
        std::string_view line = text.line(i);
        if (nul != std::string::npos && start + line.size() > nul)
            line = line.substr(0, nul - start);
        const auto at = static_cast<std::size_t>(i);
        // Tested before the trimming and only in the first column: a semicolon after a leading
        // blank does not make a comment.
        if (!line.empty() && line.front() == ';') {
            scan.roles[at] = Role::Comment;
            continue;
        }
        line = trimmedEnd(line);
        if (line.empty()) continue;
        lines[at] = line;
        // Outside is provisional here: the passes below turn it into a keyword or a section's role
        // where one applies.
        scan.roles[at] = Role::Outside;
    }

    // Only the first line that equals a keyword counts. A repeated one stays Outside here and
    // later gets a role like ordinary content. Leading blanks are not trimmed, so " &NOUNS"
    // matches nothing.
    for (const Keyword& keyword : kKeywords) {
        for (std::int64_t i = 0; i < count; ++i) {
            if (scan.roles[static_cast<std::size_t>(i)] == Role::Outside &&
                lines[static_cast<std::size_t>(i)] == keyword.text) {
                Section& section = scan.sections[static_cast<std::size_t>(keyword.kind)];
                (keyword.start ? section.start : section.end) = i;
                scan.keywordLines.push_back(i);
                break;
            }
        }
    }
    // The lines were added in the order of the keyword table, which need not be their order in the
    // text.
    std::sort(scan.keywordLines.begin(), scan.keywordLines.end());
    for (std::int64_t line : scan.keywordLines)
        scan.roles[static_cast<std::size_t>(line)] = Role::Keyword;

    for (std::int64_t i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (scan.roles[at] != Role::Outside) continue;
        // Where sections overlap, the innermost one names the line.
        std::int64_t latest = -1;
        for (std::size_t k = 0; k < kKinds; ++k) {
            const Section& section = scan.sections[k];
            if (section.hasBody() && section.start < i && i < section.end &&
                section.start > latest) {
                latest = section.start;
                scan.roles[at] = roleIn(static_cast<Kind>(k), lines[at]);
            }
        }
    }

    for (std::int64_t i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const Role role = scan.roles[at];
        if (role == Role::Ignored || role == Role::Comment) continue;
        const std::string_view line = lines[at];
        const std::size_t start = text.lineStart(i);
        // A closing slash also opens the next name, so "/a/b/" yields "/a/" and "/b/". A last
        // slash without a partner ends the search. Lines outside the sections are searched too.
        for (std::size_t open = line.find('/'); open != std::string_view::npos;) {
            const std::size_t close = line.find('/', open + 1);
            if (close == std::string_view::npos) break;
            std::string name(line.substr(open, close - open + 1));
            // The index offered is the place the name will take in names if it is new. The map
            // copies its key, so name can still be moved from afterwards, and usesOf must grow
            // along with names to keep the indices matching.
            auto [entry, added] =
                scan.nameIndex.try_emplace(name, static_cast<std::uint32_t>(scan.names.size()));
            if (added) {
                scan.names.push_back(std::move(name));
                scan.usesOf.emplace_back();
            }
            // Must come before the push below: the present size of uses is the index the new use
            // will get.
            scan.usesOf[entry->second].push_back(static_cast<std::uint32_t>(scan.uses.size()));
            scan.uses.push_back({i, start + open + 1, start + close, entry->second});
            open = close;
        }
        if (role == Role::Template) findPlaceholders(i, start, line, scan.placeholders);
        if (role == Role::Noun || role == Role::Quality) findMarkers(i, start, line, scan.markers);
        if (role == Role::VerbHeader || role == Role::QualityHeader) {
            auto& groups = role == Role::VerbHeader ? scan.verbGroups : scan.qualityGroups;
            // A header starts as its own last line with no members, and stays so if none follow.
            // Lines that come before the first header join no group.
            groups.push_back({i, i, 0});
        } else if (role == Role::Template || role == Role::Quality) {
            auto& groups = role == Role::Template ? scan.verbGroups : scan.qualityGroups;
            const Role header = role == Role::Template ? Role::VerbHeader : Role::QualityHeader;
            // A member belongs to the header above it in its own section.
            if (!groups.empty() &&
                scan.roles[static_cast<std::size_t>(groups.back().header)] == header) {
                groups.back().last = i;
                ++groups.back().members;
            }
        }
    }
    return scan;
}

}  // namespace bardolex::lsp
