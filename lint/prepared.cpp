/*
 * Prepares a text with the loader's steps and collects what the checks find in it. The
 * PreparedFile constructor fills the line table, the author's line numbers and the type names, and
 * sets `prepared` last. The checks then report through warn and fail, which both end in keep,
 * where repeated findings of one kind are counted instead of stored.
 */
#include "lint/prepared.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/tracked_memory.h"
#include "poet/noun_line.h"

namespace bardolex {

namespace {

// The lines up to `count` that follow on from the last one told.
void followOn(std::vector<std::int32_t>& numbers, std::size_t count) {
    while (numbers.size() < count) numbers.push_back(numbers.back() + 1);
}

}  // namespace

PreparedFile::PreparedFile(std::string bytes) : text(std::move(bytes)) {
    const LineNumbers numbered{[](void* context, std::int32_t index, std::int32_t number) {
                                   auto& numbers =
                                       *static_cast<std::vector<std::int32_t>*>(context);
                                   // Only some lines are told, and the gaps count up from the last
                                   // one: told 1 for index 0 and 7 for index 3, the numbers become
                                   // 1, 2, 3, 7. Index 0 has to be told first, as followOn reads
                                   // the last number.
                                   followOn(numbers, static_cast<std::size_t>(index));
                                   numbers.push_back(number);
                               },
                               &numbers};
    // An early return leaves `prepared` false, yet the object is constructed, so the destructor
    // still gives back the blocks taken so far.
    if (!prepareNumberedLines(blocks, text.data(), numbered, table).ok()) return;
    followOn(numbers, static_cast<std::size_t>(table.count));
    if (!collectTypeNames(blocks, table, types).ok()) return;
    names.resize(static_cast<std::size_t>(types.count));
    // Each name is placed by its entry's own index, so the order of the list does not matter.
    for (const TypeListEntry* entry = types.head; entry != nullptr; entry = entry->next) {
        names[static_cast<std::size_t>(entry->index)] =
            std::string_view(entry->name, static_cast<std::size_t>(entry->length));
    }
    prepared = true;
}

PreparedFile::~PreparedFile() { releaseAll(blocks); }

std::vector<std::int32_t> PreparedFile::typesOf(std::string_view line) const {
    // Sized for the types the line declares, a negative count taken as 0, then cut to the number
    // that matchNounTypes reports.
    std::vector<std::int32_t> found(static_cast<std::size_t>(std::max(declaredTypeCount(line), 0)));
    found.resize(static_cast<std::size_t>(matchNounTypes(line, types, found.data())));
    return found;
}

std::string lineReference(const PreparedFile& file, Index index) {
    return "line " + std::to_string(file.number(index));
}

std::string bardolexSays(std::string_view bardolex) {
    if (bardolex.ends_with('\n')) bardolex.remove_suffix(1);
    return " (bardolex: " + quote(bardolex) + ")";
}

// The reference returned holds only until the next call, which may move the list or overwrite
// `discarded`; add notes before making another finding.
Finding& keep(Findings& findings, Finding finding, const char* site, int siteLine) {
    auto kind = std::find_if(findings.kinds.begin(), findings.kinds.end(), [&](const auto& k) {
        // Compared as text, since equal file names need not share one address.
        return k.siteLine == siteLine && std::strcmp(k.site, site) == 0;
    });
    if (kind == findings.kinds.end()) {
        kind = findings.kinds.insert(kind, Findings::Kind{site, siteLine, 0, 0});
    }
    if (kind->kept == kKeptOfAKind) {
        // Has to read `finding` before the next line moves it away.
        countMore(findings.list[kind->last], finding);
        findings.discarded = std::move(finding);
        return findings.discarded;
    }
    ++kind->kept;
    kind->last = findings.list.size();
    return findings.list.emplace_back(std::move(finding));
}

// A position stays right while the list grows, unlike a reference. `finding` must be the one keep
// has just returned.
std::size_t keptAt(const Findings& findings, const Finding& finding) {
    if (&finding == &findings.discarded) return kNotKept;
    return static_cast<std::size_t>(&finding - findings.list.data());
}

Finding& warn(Findings& findings, const PreparedFile& file, Index index, std::string message,
              const char* site, int siteLine) {
    return keep(findings, makeFinding(file.number(index), Severity::Warning, std::move(message)),
                site, siteLine);
}

Finding& fail(Findings& findings, const PreparedFile& file, Index index, std::string message,
              std::string_view bardolex, const char* site, int siteLine) {
    // Set before keep, so an error that is merely counted still marks the file as failed.
    findings.failed = true;
    message += bardolexSays(bardolex);
    Finding finding = makeFinding(file.number(index), Severity::Error, std::move(message));
    // The raw message is stored here, while the text above carries it quoted and without its last
    // line feed.
    finding.bardolex = bardolex;
    return keep(findings, std::move(finding), site, siteLine);
}

void note(Finding& finding, const PreparedFile& file, Index index, std::string text) {
    addNote(finding, file.number(index), std::move(text));
}

std::string leadingBlanks(std::string_view text) {
    // Text made up of blanks alone gives npos, which min turns into the whole length.
    const std::size_t end = std::min(text.find_first_not_of(" \t"), text.size());
    const std::string_view blanks = text.substr(0, end);
    return blanks.empty() ? "" : blanks == " " ? "a space" : blanks == "\t" ? "a tab" : "blanks";
}

void warnLeadingBlanks(Findings& findings, const PreparedFile& file, Index index,
                       const std::string& what, bool startsLines) {
    const std::string blanks = leadingBlanks(file.line(index));
    if (blanks.empty()) return;
    const bool several = blanks == "blanks";
    // No site is passed, so this line is the site for every caller: leading blanks of all entries
    // share one kind and one limit.
    warn(findings, file, index,
         what + " " + quote(file.line(index)) + " begins with " + blanks + ", which " +
             (several ? "show" : "shows") + " in the poem" +
             (startsLines ? " and keeps the line it begins from starting with a capital" : "") +
             ": take " + (several ? "them" : "it") + " out");
}

}  // namespace bardolex
