/*
 * Decides whether a line is a section keyword or merely resembles one, by comparing it with the
 * start and end keywords in kSectionInfo. The look-alike test goes from strict to loose: a keyword
 * at the front, then one with the blanks squeezed out, then the nearest by edit distance. The
 * first step that succeeds gives the answer.
 */
#include "lint/keywords.h"

#include <algorithm>
#include <string>

#include "lint/names.h"

namespace bardolex {

namespace {

template <typename Visit>
void forEachKeyword(Visit visit) {
    for (const SectionInfo& section : kSectionInfo) {
        visit(section.keywords.start);
        visit(section.keywords.end);
    }
}

std::string_view withoutLeadingBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    return first == text.npos ? std::string_view() : text.substr(first);
}

}  // namespace

const char* exactKeyword(std::string_view line) {
    const char* found = nullptr;
    forEachKeyword([&](const char* keyword) {
        if (line == keyword) found = keyword;
    });
    return found;
}

const char* keywordLookAlike(std::string_view line) {
    if (exactKeyword(line) != nullptr) return nullptr;
    std::string_view rest = withoutLeadingBlanks(line);
    // Blanks are stripped on both sides of the byte-order mark, which is three bytes long.
    if (rest.starts_with(kByteOrderMark)) rest = withoutLeadingBlanks(rest.substr(3));
    std::string upper(rest);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const auto startingOne = [](std::string_view text) {
        const char* found = nullptr;
        forEachKeyword([&](const char* keyword) {
            if (found == nullptr && text.starts_with(keyword)) found = keyword;
        });
        return found;
    };
    if (const char* found = startingOne(upper)) return found;
    if (!upper.starts_with('&')) return nullptr;
    // Blanks inside, as in "&END NOUNS".
    std::string squeezed;
    for (const char c : upper) {
        if (c != ' ' && c != '\t') squeezed += c;
    }
    if (const char* found = startingOne(squeezed)) return found;

    // The first word alone leaves out text after a misspelt keyword, while `squeezed` covers
    // blanks inside one; the smaller distance counts.
    const std::string_view word = std::string_view(upper).substr(0, upper.find_first_of(" \t"));
    const char* found = nullptr;
    // With the strict comparison below, 3 lets through distances 0 to 2, and of equally near
    // keywords the first is kept.
    std::size_t nearest = 3;
    forEachKeyword([&](const char* keyword) {
        const std::size_t distance =
            std::min(editDistance(word, keyword), editDistance(squeezed, keyword));
        if (distance < nearest) {
            nearest = distance;
            found = keyword;
        }
    });
    return found;
}

}  // namespace bardolex
