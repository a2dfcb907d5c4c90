#include "lint/keywords.h"

#include <string>

#include "lint/names.h"

namespace bardolex {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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
    if (rest.starts_with(kByteOrderMark)) rest = withoutLeadingBlanks(rest.substr(3));
    std::string upper(rest);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const char* found = nullptr;
    forEachKeyword([&](const char* keyword) {
        if (found == nullptr && upper.starts_with(keyword)) found = keyword;
    });
    if (found != nullptr || !upper.starts_with('&')) return found;

    const std::string_view word = std::string_view(upper).substr(0, upper.find_first_of(" \t"));
    std::size_t nearest = 3;
    forEachKeyword([&](const char* keyword) {
        const std::size_t distance = editDistance(word, keyword);
        if (distance < nearest) {
            nearest = distance;
            found = keyword;
        }
    });
    return found;
}

}  // namespace bardolex
