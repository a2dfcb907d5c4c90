/*
 * Composes poems from seeds 1 to N and counts how varied they are. In measureVariety a trace
 * callback collects what each line was made from; those entries are marked in Used, while the
 * line's text is hashed and tallied. After the last poem, ruleOn asks lint's fit analysis which
 * entries the rules exclude, and collectNever gives each unused entry that ruling or leaves it
 * rare. Used, Rulings and PoetSources are tied together only by indexes into the Poet's arrays, so
 * the sources must come from loading that same Poet.
 */
#include "variety/measure.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "composer/random.h"
#include "composer/wrap.h"
#include "lint/report.h"
#include "lint/vocabulary.h"

namespace bardolex {

namespace {

// FNV-1a, then a finaliser that spreads its bits: the same value on every
// platform, so the library gives the command's figures in WebAssembly too.
std::uint64_t hashBytes(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char byte : bytes) {
        // The cast keeps a byte above 127 from being sign-extended where char is signed, which
        // would change the hash from one platform to another.
        hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3u;
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdu;
    hash ^= hash >> 33;
    return hash;
}

// The keys are hashes already, so the sets take them as they are. Where size_t has 32 bits only
// the low half is kept, which the finaliser's shifts have mixed with the high half.
struct SpreadHash {
    std::size_t operator()(std::uint64_t hash) const { return static_cast<std::size_t>(hash); }
};

// What lint's fit analysis says of one entry: Rare for nothing.
struct Ruling {
    NeverCause cause = NeverCause::Rare;
    // The file line of the header or entry that rules it out; 0 while the cause is Rare.
    std::int32_t line = 0;
};

// Each list is as long as the Poet's array of that kind, so an unused entry finds its ruling by
// its own index.
struct Rulings {
    std::vector<Ruling> templates;
    std::vector<Ruling> nouns;
    std::vector<std::vector<Ruling>> qualities;  // by type
};

VocabularyNoun vocabularyNoun(const Noun& noun) {
    // The first two fields stay blank, because ruleOn takes line numbers from the sources by index
    // and not from these nouns.
    return VocabularyNoun{
        0, {}, std::vector<std::int32_t>(noun.types, noun.types + noun.typeCount), noun.gender};
}

// lint's fit analysis of the vocabulary the Poet holds: its verbs grouped
// under their headers, its nouns, and each type's quality group. Replaced
// groups are no part of it; nothing can attach them.
Rulings ruleOn(const Poet& poet, const PoetSources& sources) {
    Vocabulary vocabulary;
    std::vector<std::int32_t> firstVerb;  // of each group of `vocabulary.verbs`
    for (std::int32_t i = 0, previous = 0; i < poet.verbCount; ++i) {
        const std::int32_t header = headerLine(sources, i);
        if (i == 0 || header != previous) {
            vocabulary.verbs.push_back(VocabularyVerbs{
                header, VerbHeader{poet.verbs[i].subjectType, poet.verbs[i].objectType}, 0});
            firstVerb.push_back(i);
        }
        ++vocabulary.verbs.back().templates;
        previous = header;
    }
    for (std::int32_t i = 0; i < poet.nounCount; ++i) {
        vocabulary.nouns.push_back(vocabularyNoun(poet.nouns[i]));
    }
    // Types without qualities get no group, so a group's index is not its type. If only types 0
    // and 3 have qualities, this holds 0 and 3, and a problem with group 1 leads back to type 3.
    std::vector<std::int32_t> typeOfGroup;
    for (std::int32_t type = 0; type < poet.typeCount; ++type) {
        const NounType& owner = poet.types[type];
        if (owner.qualityCount == 0) continue;
        VocabularyQualities group{qualityHeaderLine(sources, type), type, {}, false};
        for (std::int32_t q = 0; q < owner.qualityCount; ++q) {
            group.qualities.push_back(vocabularyNoun(owner.qualities[q]));
        }
        vocabulary.qualities.push_back(std::move(group));
        typeOfGroup.push_back(type);
    }

    Rulings rulings;
    // Everything starts as Rare, and only the entries that a problem names are changed below.
    rulings.templates.resize(static_cast<std::size_t>(poet.verbCount));
    rulings.nouns.resize(static_cast<std::size_t>(poet.nounCount));
    rulings.qualities.resize(static_cast<std::size_t>(poet.typeCount));
    for (std::int32_t type = 0; type < poet.typeCount; ++type) {
        rulings.qualities[static_cast<std::size_t>(type)].resize(
            static_cast<std::size_t>(poet.types[type].qualityCount));
    }
    for (const FitProblem& problem :
         findFitProblems(vocabulary, static_cast<std::size_t>(poet.typeCount))) {
        // The kind decides which list problem.item indexes: the verb groups, the nouns or the
        // quality groups.
        switch (problem.kind) {
            case FitProblem::UnusableVerbs: {
                const VocabularyVerbs& group = vocabulary.verbs[problem.item];
                const std::int32_t first = firstVerb[problem.item];
                // One problem covers all templates under the header. For a group that starts at
                // verb 1 with 2 templates, verbs 1 and 2 both get the header's line as their
                // cause.
                for (std::int32_t i = first; i < first + group.templates; ++i) {
                    rulings.templates[static_cast<std::size_t>(i)] =
                        Ruling{NeverCause::UnusableVerbs, group.header};
                }
                break;
            }
            case FitProblem::UnfitNoun:
                rulings.nouns[problem.item] =
                    Ruling{NeverCause::UnfitNoun,
                           nounLine(sources, static_cast<std::int32_t>(problem.item))};
                break;
            case FitProblem::UnfitQuality: {
                const std::int32_t type = typeOfGroup[problem.item];
                rulings.qualities[static_cast<std::size_t>(type)][problem.quality] =
                    Ruling{NeverCause::UnfitQuality,
                           qualityLine(sources, type, static_cast<std::int32_t>(problem.quality))};
                break;
            }
            case FitProblem::UnownedQualities: {
                const std::int32_t type = typeOfGroup[problem.item];
                // The fault lies with the header, which no noun carries, so each quality of the
                // group gets the header's line rather than its own.
                for (Ruling& ruling : rulings.qualities[static_cast<std::size_t>(type)]) {
                    ruling = Ruling{NeverCause::UnownedQualities,
                                    vocabulary.qualities[problem.item].header};
                }
                break;
            }
            case FitProblem::NoPairFits:
                break;  // no poem at all: the sample fails
        }
    }
    return rulings;
}

// The entries a sample used, by kind and index.
struct Used {
    std::vector<bool> templates;
    std::vector<bool> nouns;
    std::vector<bool> exclamations;
    std::vector<std::vector<bool>> qualities;  // by type
};

void markPhrase(const Poet& poet, const PhraseSource& phrase, Used& used) {
    used.nouns[static_cast<std::size_t>(phrase.noun)] = true;
    if (phrase.quality == nullptr) return;
    // A quality is one of a type that its noun carries.
    const Noun& noun = poet.nouns[phrase.noun];
    // The phrase holds only a pointer to its quality, so the owning type is the one whose array
    // the pointer falls in. A pointer to owner.qualities + 2 sets flag 2 of that type; a type
    // without qualities has an empty range and is passed over.
    for (std::int32_t k = 0; k < noun.typeCount; ++k) {
        const NounType& owner = poet.types[noun.types[k]];
        if (phrase.quality >= owner.qualities &&
            phrase.quality < owner.qualities + owner.qualityCount) {
            used.qualities[static_cast<std::size_t>(noun.types[k])]
                          [static_cast<std::size_t>(phrase.quality - owner.qualities)] = true;
            return;
        }
    }
}

// A line as its template made it: without the line's end (",\n", or ".\n"
// for the last) and with each break of the width a space again. No text of
// a poet file holds a line feed, so each one in a line is a break.
void unbroken(std::string_view bytes, std::string& text) {
    text.clear();
    // Cutting the end lets a sentence count as one line wherever it stands: "He sees him,\n" and
    // "He sees him.\n" both become "He sees him". The minimum is needed because removing more than
    // the view holds is undefined.
    bytes.remove_suffix(std::min<std::size_t>(bytes.size(), 2));
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes.substr(i).starts_with(kBreakText)) {
            text += ' ';
            i += kBreakText.size();
        } else {
            text += bytes[i++];
        }
    }
}

// What is kept of one repeated text: times is the most it came in a single poem, seed the first
// poem to reach that number, and poems how many poems held it more than once.
struct Tally {
    std::int32_t times = 0;
    std::uint32_t poems = 0;
    std::uint32_t seed = 0;
};

void collectNever(const Poet& poet, const PoetSources& sources, const Rulings& rulings,
                  const Used& used, Variety& variety) {
    const auto add = [&](std::int32_t line, EntryClass kind, Ruling ruling) {
        variety.never.push_back(NeverEntry{line, kind, ruling.cause, ruling.line});
    };
    for (std::size_t i = 0; i < used.templates.size(); ++i) {
        if (!used.templates[i]) {
            add(templateLine(sources, static_cast<std::int32_t>(i)), EntryClass::Template,
                rulings.templates[i]);
        }
    }
    for (std::size_t i = 0; i < used.nouns.size(); ++i) {
        if (!used.nouns[i]) {
            add(nounLine(sources, static_cast<std::int32_t>(i)), EntryClass::Noun,
                rulings.nouns[i]);
        }
    }
    for (std::size_t i = 0; i < used.exclamations.size(); ++i) {
        if (!used.exclamations[i]) {
            // The fit analysis has no rulings on exclamations, so an unused one is put down as
            // rare.
            add(exclamationLine(sources, static_cast<std::int32_t>(i)), EntryClass::Exclamation,
                Ruling{});
        }
    }
    for (std::int32_t type = 0; type < poet.typeCount; ++type) {
        const auto t = static_cast<std::size_t>(type);
        for (std::size_t q = 0; q < used.qualities[t].size(); ++q) {
            if (used.qualities[t][q]) continue;
            add(qualityLine(sources, type, static_cast<std::int32_t>(q)), EntryClass::Quality,
                rulings.qualities[t][q]);
        }
    }
    for (const ReplacedQualities& group : sources.replaced) {
        const Ruling ruling{NeverCause::ReplacedQualities, fileLine(sources, group.by)};
        for (std::int32_t q = 0; q < group.qualities.count; ++q) {
            add(qualityLine(sources, group.qualities, q), EntryClass::Quality, ruling);
        }
    }
    // The entries were gathered kind by kind; sorting puts them in file order. Lists of reasons
    // are matched to them by index, so they must be built after this.
    std::sort(variety.never.begin(), variety.never.end(),
              [](const NeverEntry& a, const NeverEntry& b) { return a.line < b.line; });
}

// The lines of one poem that it holds more than once, into `tallies`.
void tallyRepeats(std::vector<std::string>& texts, std::size_t count, std::uint32_t seed,
                  std::unordered_map<std::string, Tally>& tallies) {
    // Only the first count strings belong to this poem. The vector is reused and may hold texts of
    // a longer poem behind them, which must stay out of the sort.
    std::sort(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(count));
    // Sorting has put equal texts side by side, so each pass takes one run. From "a", "b", "b" the
    // runs are 1 and 2 long, and only "b" is tallied, with times 2.
    for (std::size_t i = 0; i < count;) {
        std::size_t end = i + 1;
        while (end < count && texts[end] == texts[i]) ++end;
        const auto times = static_cast<std::int32_t>(end - i);
        if (times > 1) {
            Tally& tally = tallies[texts[i]];
            ++tally.poems;
            // Seeds come in rising order, so the strict comparison keeps the lowest seed among
            // poems that tie.
            if (times > tally.times) {
                tally.times = times;
                tally.seed = seed;
            }
        }
        i = end;
    }
}

std::vector<RepeatedLine> mostRepeated(std::unordered_map<std::string, Tally>& tallies) {
    std::vector<RepeatedLine> lines;
    for (auto& [text, tally] : tallies) {
        lines.push_back(RepeatedLine{text, tally.times, tally.poems, tally.seed});
    }
    // Texts are the map's keys and thus unique, so the last comparison settles every tie. Without
    // it the map's iteration order could show in the output.
    const auto before = [](const RepeatedLine& a, const RepeatedLine& b) {
        if (a.times != b.times) return a.times > b.times;
        if (a.poems != b.poems) return a.poems > b.poems;
        if (a.seed != b.seed) return a.seed < b.seed;
        return a.text < b.text;
    };
    const std::size_t kept = std::min(lines.size(), kMostRepeated);
    std::partial_sort(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(kept), lines.end(),
                      before);
    lines.resize(kept);
    return lines;
}

// Gives back the registry's blocks however its scope is left: a container
// that the heap refuses leaves by std::bad_alloc.
struct ReleasedAtEnd {
    BlockRegistry blocks;
    ReleasedAtEnd() = default;
    // A copy would hold the same blocks and release them a second time.
    ReleasedAtEnd(const ReleasedAtEnd&) = delete;
    ReleasedAtEnd& operator=(const ReleasedAtEnd&) = delete;
    ~ReleasedAtEnd() { releaseAll(blocks); }
};

std::string_view reasonName(NeverCause cause) {
    return cause == NeverCause::Rare ? "rare" : "rules";
}

}  // namespace

std::string_view entryClassName(EntryClass kind) {
    switch (kind) {
        case EntryClass::Template:
            return "template";
        case EntryClass::Noun:
            return "noun";
        case EntryClass::Quality:
            return "quality";
        case EntryClass::Exclamation:
            break;
    }
    return "exclamation";
}

Status measureVariety(const Poet& poet, const VerbIndex& index, const TextLengths* lengths,
                      const PoetSources& sources, SampleSettings settings, Variety& variety) {
    // The counts below are added to, so whatever the caller's object held must go first.
    variety = Variety{};
    variety.settings = settings;
    Used used;
    used.templates.assign(static_cast<std::size_t>(poet.verbCount), false);
    used.nouns.assign(static_cast<std::size_t>(poet.nounCount), false);
    used.exclamations.assign(static_cast<std::size_t>(poet.exclamationCount), false);
    used.qualities.resize(static_cast<std::size_t>(poet.typeCount));
    EntryCounts& entries = variety.entries;
    entries = EntryCounts{poet.verbCount, poet.nounCount, 0, poet.exclamationCount};
    for (std::int32_t type = 0; type < poet.typeCount; ++type) {
        used.qualities[static_cast<std::size_t>(type)].assign(
            static_cast<std::size_t>(poet.types[type].qualityCount), false);
        entries.qualities += poet.types[type].qualityCount;
    }
    // Replaced qualities are counted as entries because collectNever lists them. The lone king's
    // vocabulary thus has 2 qualities, the soul and the heart, though the Poet holds only the
    // heart.
    for (const ReplacedQualities& group : sources.replaced) {
        entries.qualities += group.qualities.count;
    }

    std::unordered_set<std::uint64_t, SpreadHash> lines;
    std::unordered_set<std::uint64_t, SpreadHash> poems;
    std::unordered_map<std::string, Tally> tallies;
    std::vector<LineSource> made;
    std::vector<std::string> texts;
    // The lambda captures nothing and reaches the vector through the context pointer, so made must
    // live as long as the trace.
    const PoemTrace trace{[](void* context, const LineSource& line) {
                              static_cast<std::vector<LineSource>*>(context)->push_back(line);
                          },
                          &made};

    // The buffers serve every poem; each poem's own blocks are given back
    // after it.
    ReleasedAtEnd bufferBlocks;
    PoemBuffers buffers{};
    Status status = makeTextBuffer(bufferBlocks.blocks, kSubjectBuffer, buffers.subject);
    if (status.ok()) status = makeTextBuffer(bufferBlocks.blocks, kObjectBuffer, buffers.object);
    if (status.ok()) status = makeTextBuffer(bufferBlocks.blocks, kPoemBuffer, buffers.poem);
    if (!status.ok()) return status;
    for (std::uint32_t n = 0; n < settings.samples; ++n) {
        // Each poem gets a fresh random source with its own seed, so any one can be composed again
        // from its seed alone, without the poems before it.
        const std::uint32_t poemSeed = n + 1;
        made.clear();
        RandomSource random;
        seed(random, poemSeed);
        {
            // This inner scope gives the poem's blocks back at once, so memory does not grow with
            // the number of samples. Nothing read after it may lie in them: the text comes from
            // buffers, and quality pointers are compared with the Poet's arrays.
            ReleasedAtEnd poemBlocks;
            status = composePoem(poemBlocks.blocks, buffers, poet, &index, lengths, settings.shape,
                                 random, &trace);
        }
        // One failed poem ends the whole run and leaves variety partly filled, so callers must
        // test the status before they use it.
        if (!status.ok()) return status;
        const std::string_view poem(buffers.poem.data, std::strlen(buffers.poem.data));
        poems.insert(hashBytes(poem));
        // The vector only grows, so its strings keep their capacity from poem to poem.
        if (texts.size() < made.size()) texts.resize(made.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            const LineSource& line = made[i];
            used.templates[static_cast<std::size_t>(line.verb)] = true;
            // A negative index means that the line has no exclamation.
            if (line.exclamation >= 0) {
                used.exclamations[static_cast<std::size_t>(line.exclamation)] = true;
            }
            markPhrase(poet, line.subject, used);
            markPhrase(poet, line.object, used);
            unbroken(poem.substr(static_cast<std::size_t>(line.start),
                                 static_cast<std::size_t>(line.end - line.start)),
                     texts[i]);
            lines.insert(hashBytes(texts[i]));
        }
        variety.lines += static_cast<std::int64_t>(made.size());
        // This sorts texts, after which texts[i] no longer goes with made[i], so it has to follow
        // the loop above.
        tallyRepeats(texts, made.size(), poemSeed, tallies);
    }
    variety.distinctLines = static_cast<std::int64_t>(lines.size());
    variety.distinctPoems = static_cast<std::int64_t>(poems.size());
    // The rulings depend on the vocabulary and not on the poems, so one analysis after the sample
    // is enough.
    collectNever(poet, sources, ruleOn(poet, sources), used, variety);
    variety.repeats = mostRepeated(tallies);
    return Status{};
}

std::string varietyJson(const Variety& variety, std::string_view file,
                        std::span<const std::string> whys) {
    const SampleSettings& settings = variety.settings;
    std::string json = "{";
    if (!file.empty()) json += "\"file\": " + jsonString(file) + ", ";
    // The two numbers are the first and last seed, both included; with no samples there is no such
    // range and the array is empty.
    json += "\"samples\": " + std::to_string(settings.samples) + ", \"seeds\": " +
            (settings.samples == 0 ? std::string("[]")
                                   : "[1, " + std::to_string(settings.samples) + "]") +
            ", \"linesPerPoem\": " + std::to_string(settings.shape.linesPerPoem) +
            ", \"width\": " + std::to_string(settings.shape.lineWidth) +
            ", \"linesWritten\": " + std::to_string(variety.lines) +
            ", \"distinctLines\": " + std::to_string(variety.distinctLines) +
            ", \"distinctPoems\": " + std::to_string(variety.distinctPoems) +
            ",\n  \"entries\": {\"template\": " + std::to_string(variety.entries.templates) +
            ", \"noun\": " + std::to_string(variety.entries.nouns) +
            ", \"quality\": " + std::to_string(variety.entries.qualities) +
            ", \"exclamation\": " + std::to_string(variety.entries.exclamations) +
            "},\n  \"never\": [";
    for (std::size_t i = 0; i < variety.never.size(); ++i) {
        const NeverEntry& entry = variety.never[i];
        json += i == 0 ? "\n    " : ",\n    ";
        json += "{\"line\": " + std::to_string(entry.line) + ", \"kind\": \"" +
                std::string(entryClassName(entry.kind)) + "\", \"reason\": \"" +
                std::string(reasonName(entry.cause)) + "\"";
        if (entry.cause != NeverCause::Rare) {
            json += ", \"ruleLine\": " + std::to_string(entry.causeLine);
        }
        // The bounds test lets a caller pass no reasons at all.
        if (i < whys.size() && !whys[i].empty()) json += ", \"why\": " + jsonString(whys[i]);
        json += "}";
    }
    // An empty list closes on the line where it opened, and a filled one on a line of its own.
    json += variety.never.empty() ? "],\n  \"repeats\": [" : "\n  ],\n  \"repeats\": [";
    for (std::size_t i = 0; i < variety.repeats.size(); ++i) {
        const RepeatedLine& line = variety.repeats[i];
        json += i == 0 ? "\n    " : ",\n    ";
        json += "{\"text\": " + jsonString(line.text) +
                ", \"times\": " + std::to_string(line.times) +
                ", \"poems\": " + std::to_string(line.poems) +
                ", \"seed\": " + std::to_string(line.seed) + "}";
    }
    return json + (variety.repeats.empty() ? "]}" : "\n  ]}");
}

}  // namespace bardolex
