/*
 * Reports what loads but cannot work as written: type names that occur once, entries that no verb
 * can use, and subject types shared by singular and plural nouns. The once-written names are
 * checked first, because a fit problem that such a name causes becomes a note under its warning.
 * Only problems without such a cause get a warning of their own. When the vocabulary is not
 * complete, the work stops after the names, which need nothing but the file's lines.
 */
#include "lint/fit.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "lint/names.h"
#include "poet/types.h"

namespace bardolex {

namespace {

// A type name that occurs once, and the name it is probably a misspelling of.
struct OnceName {
    // An index into file.names, the same number that the vocabulary's entries hold for their
    // types.
    std::int32_t type;
    std::int32_t meant;   // -1: no name is close
    // A position instead of a reference, as further warnings are added to the list before checkFit
    // comes back to this one.
    std::size_t finding;  // in the list of findings, or kNotKept
};

// Needs a real type: -1 would turn into a huge index.
std::string typeName(const PreparedFile& file, std::int32_t type) {
    return quote(file.names[static_cast<std::size_t>(type)]);
}

// Warns about each name that occurs once and returns those that may be misspellings, for checkFit
// to use as causes. Two uses on the same line count as two occurrences.
std::vector<OnceName> checkOnceNames(const PreparedFile& file, Findings& findings) {
    const std::size_t count = file.names.size();
    std::vector<std::int32_t> occurrences(count, 0);
    std::vector<Index> where(count, 0);
    for (Index index = 0; index < file.table.count; ++index) {
        forEachTypeName(file.line(index), [&](std::string_view name, std::size_t) {
            const auto type = static_cast<std::size_t>(file.typeOf(name));
            // The post-increment stores the line of the first occurrence, which is the only one
            // for the names reported below. The result of typeOf is used as an index without a
            // test, so each name that forEachTypeName yields has to be in file.names.
            if (occurrences[type]++ == 0) where[type] = index;
        });
    }
    // Of equally near names, the one that comes first in the file is named.
    const std::vector<std::string_view> byAppearance(file.names.rbegin(), file.names.rend());
    // With 2,000 names that all occur once the product is exactly 4,000,000 and suggestions are
    // still made; with 2,001 it is 4,004,001 and they are not.
    const auto once =
        static_cast<std::size_t>(std::count(occurrences.begin(), occurrences.end(), 1));
    // Suggestions cost once x count distances; a file of many stray names
    // gets its warnings without them.
    const bool suggest = once * count <= 4'000'000;
    std::vector<OnceName> names;
    for (std::size_t type = 0; type < count; ++type) {
        if (occurrences[type] != 1) continue;
        const std::string_view name = file.names[type];
        // Must come before the test for a blank gap, which "//" would pass as well: the search
        // from 1 finds the closing slash at once. Neither kind of gap is added to `names`, so
        // neither is ever taken for the cause of a fit problem.
        if (name == "//") {
            warn(findings, file, where[type],
                 "the type name \"//\" occurs only once in the file: it is the gap between two "
                 "type tags written each with both its slashes; neighbouring tags share one, as "
                 "in \"/person/thing/\"");
            continue;
        }
        // True when only blanks stand between the slashes: in "/ /" the first other character
        // after position 0 is at 2, which is the last.
        if (name.find_first_not_of(" \t", 1) == name.size() - 1) {
            warn(findings, file, where[type],
                 "the type name " + quote(name) +
                     " occurs only once in the file: it is the gap between two type tags written "
                     "with a blank between them; write the tags without the blank");
            continue;
        }
        std::string message =
            "the type name " + quote(name) + " occurs only once in the file, so it may be misspelt";
        // `byAppearance` is file.names reversed, so type t sits at count - 1 - t. Of 5 names, type
        // 1 is at 3; a nearest name found at 4 is turned back into type 0 the same way. The name's
        // own position is passed because its nearest match would otherwise be itself.
        const auto self = static_cast<std::ptrdiff_t>(count - 1 - type);
        const std::ptrdiff_t nearest = suggest ? nearestName(name, byAppearance, self) : -1;
        if (nearest >= 0) message += "; the nearest other name is " + quote(byAppearance[nearest]);
        const Finding& finding = warn(findings, file, where[type], std::move(message));
        names.push_back({static_cast<std::int32_t>(type),
                         nearest >= 0 ? static_cast<std::int32_t>(count - 1) -
                                            static_cast<std::int32_t>(nearest)
                                      : -1,
                         keptAt(findings, finding)});
    }
    return names;
}

// Where a problem is, and what to say about it.
std::pair<Index, std::string> describe(const PreparedFile& file, const Vocabulary& vocabulary,
                                       const FitProblem& problem) {
    switch (problem.kind) {
        case FitProblem::UnusableVerbs: {
            // The flags say which side lacks a carrier. When both do, the text has to run on from
            // "no noun or quality carries", hence the "nor" between the two types.
            const VocabularyVerbs& verbs = vocabulary.verbs[problem.item];
            const std::string what =
                problem.subject && problem.object
                    ? "the subject type " + typeName(file, verbs.types.subjectType) +
                          " nor the object type " + typeName(file, verbs.types.objectType)
                : problem.subject ? "the subject type " + typeName(file, verbs.types.subjectType)
                                  : "the object type " + typeName(file, verbs.types.objectType);
            return {verbs.header,
                    "no noun or quality carries " + what + ", so the " +
                        (verbs.templates == 1 ? std::string("template")
                                              : std::to_string(verbs.templates) + " templates") +
                        " under this verb header can never be used"};
        }
        case FitProblem::UnfitNoun:
            return {vocabulary.nouns[problem.item].line,
                    "the noun " + quote(vocabulary.nouns[problem.item].text) +
                        " fits no verb, as subject or as object: no verb header names one of its "
                        "types, so it never shows in a poem"};
        case FitProblem::UnfitQuality: {
            const VocabularyNoun& quality =
                vocabulary.qualities[problem.item].qualities[problem.quality];
            return {quality.line,
                    "the quality " + quote(quality.text) +
                        " fits no verb, as subject or as object: no verb header names one of its "
                        "types, so it never shows in a poem"};
        }
        case FitProblem::UnownedQualities: {
            const VocabularyQualities& group = vocabulary.qualities[problem.item];
            return {group.header, "no noun carries the type " + quote(file.line(group.header)) +
                                      ", so the qualities under this header never show"};
        }
        // Leaves the switch for the return below, the one message that concerns the whole file and
        // not an entry.
        case FitProblem::NoPairFits:
            break;
    }
    return {kWholeFile,
            "no verb fits any pair of nouns: no verb header has a subject type that some noun "
            "carries and an object type that some noun carries, so no poem can be written" +
                bardolexSays(kNoPairFits)};
}

using ProblemKey = std::tuple<int, std::size_t, std::size_t>;
// Kind and positions identify a problem across a trial rename, because renaming changes type
// numbers and moves no entry. The subject and object flags are left out, so a verb header that
// lacked both sides and still lacks one counts as the same problem, not as mended.
ProblemKey keyOf(const FitProblem& problem) {
    return {problem.kind, problem.item, problem.quality};
}

// The once-written name that the problem concerns itself, as a position in
// `onceAt`'s terms, or -1: a verb that nothing can take because of it, a
// noun or quality whose every type is written once, or a quality header of it.
std::ptrdiff_t directCause(const Vocabulary& vocabulary, const FitProblem& problem,
                           const std::vector<std::ptrdiff_t>& onceAt) {
    const auto at = [&](std::int32_t type) { return onceAt[static_cast<std::size_t>(type)]; };
    // One type that is written more than once clears the whole noun, since the misspelling of
    // another does not explain why that one fits nothing. When all are written once, the first is
    // blamed: "/ros/flwer/" goes under "/ros/".
    const auto allOnce = [&](const VocabularyNoun& noun) -> std::ptrdiff_t {
        if (noun.types.empty()) return -1;
        for (const std::int32_t type : noun.types) {
            if (at(type) < 0) return -1;
        }
        return at(noun.types.front());
    };
    switch (problem.kind) {
        case FitProblem::UnusableVerbs: {
            const VerbHeader& types = vocabulary.verbs[problem.item].types;
            // The subject type is preferred when both sides lack a carrier and both names are
            // written once, so the problem becomes a note under one name and not two. `at` already
            // gives -1 for a name that is no candidate.
            if (problem.subject && at(types.subjectType) >= 0) return at(types.subjectType);
            return problem.object ? at(types.objectType) : -1;
        }
        case FitProblem::UnfitNoun:
            return allOnce(vocabulary.nouns[problem.item]);
        case FitProblem::UnfitQuality:
            return allOnce(vocabulary.qualities[problem.item].qualities[problem.quality]);
        case FitProblem::UnownedQualities: {
            const std::int32_t type = vocabulary.qualities[problem.item].type;
            // A group under an unknown header keeps the type -1, which `at` cannot look up.
            return type >= 0 ? at(type) : -1;
        }
        case FitProblem::NoPairFits:
            break;
    }
    return -1;
}

// The vocabulary with `type` written as `meant` wherever it occurs.
Vocabulary renamed(Vocabulary vocabulary, std::int32_t type, std::int32_t meant) {
    // Works on the copy taken by value, so the caller's vocabulary stays as it was for the next
    // trial. A noun that already carries `meant` ends up with it twice: types {3, 5} with 3
    // renamed to 5 become {5, 5}.
    const auto rename = [&](std::int32_t& each) {
        if (each == type) each = meant;
    };
    const auto renameNoun = [&](VocabularyNoun& noun) {
        std::for_each(noun.types.begin(), noun.types.end(), rename);
    };
    std::for_each(vocabulary.nouns.begin(), vocabulary.nouns.end(), renameNoun);
    for (VocabularyVerbs& verbs : vocabulary.verbs) {
        rename(verbs.types.subjectType);
        rename(verbs.types.objectType);
    }
    for (VocabularyQualities& group : vocabulary.qualities) {
        rename(group.type);
        std::for_each(group.qualities.begin(), group.qualities.end(), renameNoun);
    }
    return vocabulary;
}

// Each problem goes under the name written once that causes it, as a note:
// the name it concerns itself, else the first name whose close name, put in
// its place, makes the problem go away. The rest are warnings of their own.
void checkFit(const PreparedFile& file, const Vocabulary& vocabulary,
              const std::vector<OnceName>& onceNames, Findings& findings) {
    const std::size_t typeCount = file.names.size();
    const std::vector<FitProblem> problems = findFitProblems(vocabulary, typeCount);
    // Maps a type to its position in `onceNames`. It stays -1 for names that occur more often and
    // for the gaps between tags.
    std::vector<std::ptrdiff_t> onceAt(typeCount, -1);
    for (std::size_t i = 0; i < onceNames.size(); ++i) {
        onceAt[static_cast<std::size_t>(onceNames[i].type)] = static_cast<std::ptrdiff_t>(i);
    }
    std::vector<std::ptrdiff_t> cause(problems.size());
    for (std::size_t i = 0; i < problems.size(); ++i) {
        // Direct causes are settled for all problems before any trial, so a trial can only claim
        // what is left over.
        cause[i] = directCause(vocabulary, problems[i], onceAt);
    }

    // Each trial costs a pass over the vocabulary; a file of many stray
    // names gets the causes it can within a budget.
    std::size_t size = vocabulary.nouns.size() + vocabulary.verbs.size() + problems.size();
    for (const VocabularyQualities& group : vocabulary.qualities) size += group.qualities.size();
    // Each trial is charged `size`: with a size of 10,000 there is room for 5,000 trials. The loop
    // condition stops before the budget drops below the cost of one more, so the unsigned
    // subtraction cannot wrap.
    std::size_t budget = 50'000'000;
    for (std::size_t n = 0; n < onceNames.size() && budget >= size; ++n) {
        const OnceName& name = onceNames[n];
        // A name without a close match has nothing to be renamed to, and once each problem has a
        // cause there is nothing left to explain. Skipped names cost no budget.
        if (name.meant < 0 || std::find(cause.begin(), cause.end(), -1) == cause.end()) continue;
        budget -= size;
        std::vector<ProblemKey> mended;
        for (const FitProblem& problem :
             findFitProblems(renamed(vocabulary, name.type, name.meant), typeCount)) {
            mended.push_back(keyOf(problem));
        }
        // Holds the problems that remain after the rename, so a problem missing from it is one
        // that the rename mends. binary_search needs the sorted order.
        std::sort(mended.begin(), mended.end());
        for (std::size_t i = 0; i < problems.size(); ++i) {
            // Only a problem still without a cause is assigned, so the earliest name in
            // `onceNames` that mends it keeps it.
            if (cause[i] < 0 &&
                !std::binary_search(mended.begin(), mended.end(), keyOf(problems[i]))) {
                cause[i] = static_cast<std::ptrdiff_t>(n);
            }
        }
    }

    for (std::size_t i = 0; i < problems.size(); ++i) {
        auto [index, message] = describe(file, vocabulary, problems[i]);
        if (cause[i] >= 0) {
            // The note of a name whose warning is only counted goes with it.
            const OnceName& name = onceNames[static_cast<std::size_t>(cause[i])];
            if (name.finding != kNotKept) {
                note(findings.list[name.finding], file, index, std::move(message));
            }
            continue;
        }
        Finding& finding = warn(findings, file, index, std::move(message));
        // The other kinds leave the field empty, as bardolex does not stop at them.
        if (problems[i].kind == FitProblem::NoPairFits) {
            finding.bardolex = kNoPairFits;
        }
    }
}

// Gives one warning for each clash, at the verb header and not at the nouns, and names one example
// of either number. Both example pointers are read without a test, so a clash has to come with a
// singular and a plural.
void checkVerbForms(const PreparedFile& file, const Vocabulary& vocabulary, Findings& findings) {
    for (const NumberClash& clash : findNumberClashes(vocabulary, file.names.size())) {
        const VocabularyVerbs& verbs = vocabulary.verbs[clash.verbs];
        const auto example = [&](const VocabularyNoun* noun, bool quality, const char* form) {
            return std::string(quality ? "qualities" : "nouns") + " that take " + form +
                   ", such as " + quote(noun->text) + " (" + lineReference(file, noun->line) + ")";
        };
        warn(findings, file, verbs.header,
             "the subject type " + typeName(file, verbs.types.subjectType) +
                 " is carried both by " +
                 example(clash.singular, clash.singularIsQuality, "\"sings\"") + ", and by " +
                 example(clash.plural, clash.pluralIsQuality, "\"sing\"") +
                 ": a template has one verb form, so it reads wrongly for one of them; give each "
                 "kind a subject type of its own");
    }
}

}  // namespace

void checkVocabulary(const PreparedFile& file, const Vocabulary& vocabulary, bool complete,
                     Findings& findings) {
    const std::vector<OnceName> onceNames = checkOnceNames(file, findings);
    // An entry that was refused is absent from the vocabulary, so the fit checks would blame
    // others for it: a verb header whose subject type stands only on a refused noun line would
    // look unusable.
    if (!complete) return;
    checkFit(file, vocabulary, onceNames, findings);
    checkVerbForms(file, vocabulary, findings);
}

}  // namespace bardolex
