/*
 * Turns one poet file's bytes into its variety figures, as text and as JSON, and splices that JSON
 * into lint's document. measureFile loads the bytes into a block registry of its own, indexes the
 * verbs, samples poems through measureVariety, then looks up one of lint's findings for each entry
 * that never appeared. Those reasons form a list parallel to the never entries, which describe and
 * varietyJson read by the same index. The findings must come from the same bytes, since they are
 * matched by line number and wording.
 */
#include "variety/lint_stats.h"

#include <utility>

#include "base/tracked_memory.h"
#include "composer/verb_index.h"
#include "lint/prepared.h"
#include "poet/loader.h"
#include "variety/measure.h"
#include "variety/sources.h"

namespace bardolex {

namespace {

// Words that lint's finding for each cause holds, to tell it from others of
// the same line.
std::string_view causeWords(NeverCause cause) {
    switch (cause) {
        case NeverCause::UnusableVerbs:
            return "can never be used";
        case NeverCause::UnfitNoun:
        case NeverCause::UnfitQuality:
            return "fits no verb";
        case NeverCause::UnownedQualities:
            return "never show";
        case NeverCause::ReplacedQualities:
            return "this group replaces them";
        case NeverCause::Rare:
            break;
    }
    return {};
}

// lint's words for why `entry` cannot appear: the finding, or the note under
// one, at the line of its cause; empty for a rare entry.
std::string whyOf(const NeverEntry& entry, const std::vector<Finding>& findings) {
    const std::string_view words = causeWords(entry.cause);
    // Empty words would be found in any message, so a rare entry, whose cause line is 0, leaves
    // before the search.
    if (words.empty()) return {};
    for (const Finding& finding : findings) {
        if (finding.line == entry.causeLine && finding.message.find(words) != std::string::npos) {
            return finding.message;
        }
        for (std::size_t i = 0; i < finding.notes.size(); ++i) {
            // noteLines is read with the index of notes, so the two lists must run in step.
            if (finding.noteLines[i] == entry.causeLine &&
                finding.notes[i].find(words) != std::string::npos) {
                return finding.notes[i];
            }
        }
    }
    // No match is not an error: describe then says only that the entry cannot appear "by the
    // rules".
    return {};
}

// The file line `number` (from 1), without its line end.
std::string_view lineOf(std::string_view bytes, std::int32_t number) {
    std::size_t start = 0;
    for (std::int32_t n = 1; n < number && start <= bytes.size(); ++n) {
        const std::size_t end = bytes.find('\n', start);
        start = end == bytes.npos ? bytes.size() + 1 : end + 1;
    }
    if (start > bytes.size()) return {};
    std::string_view line = bytes.substr(start, bytes.find('\n', start) - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

std::string failureText(const Status& status) {
    std::string text;
    forEachPiece(status, [&](std::string_view piece) { text += piece; });
    return text;
}

std::string plural(std::int64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string describe(std::string_view name, std::string_view bytes, const Variety& variety,
                     const std::vector<std::string>& whys) {
    const std::string head = std::string(name) + ": stats: ";
    const SampleSettings& settings = variety.settings;
    const std::string seeds = settings.samples == 1
                                  ? std::string("seed 1")
                                  : "seeds 1 to " + std::to_string(settings.samples);
    std::string text = head + plural(settings.samples, "poem", "poems") + " (" + seeds + ", " +
                       plural(settings.shape.linesPerPoem, "line", "lines") + " each, width " +
                       std::to_string(settings.shape.lineWidth) +
                       "): " + plural(variety.distinctLines, "distinct line", "distinct lines") +
                       " of " + std::to_string(variety.lines) + ", " +
                       plural(variety.distinctPoems, "distinct poem", "distinct poems") + "\n";
    for (std::size_t i = 0; i < variety.never.size(); ++i) {
        const NeverEntry& entry = variety.never[i];
        text += std::string(name) + ":" + std::to_string(entry.line) + ": stats: the " +
                std::string(entryClassName(entry.kind)) + " " + quote(lineOf(bytes, entry.line)) +
                " never appeared";
        if (entry.cause == NeverCause::Rare) {
            text += ", though the rules allow it\n";
            continue;
        }
        text += ", and cannot";
        // whys must hold one string for each never entry, empty ones included.
        if (whys[i].empty()) {
            text += " by the rules\n";
        } else {
            text += ": ";
            if (entry.causeLine != entry.line)
                text += "line " + std::to_string(entry.causeLine) + ": ";
            text += whys[i] + "\n";
        }
    }
    if (variety.repeats.empty()) {
        text += head + "no line came twice in one poem\n";
    }
    for (const RepeatedLine& line : variety.repeats) {
        text += head + "the line " + quote(line.text) + " came " +
                (line.times == 2 ? std::string("twice") : std::to_string(line.times) + " times") +
                " in one poem (seed " + std::to_string(line.seed) + "), and more than once in " +
                plural(line.poems, "poem", "poems") + "\n";
    }
    return text;
}

}  // namespace

FileVariety measureFile(std::string_view name, std::string_view bytes,
                        const std::vector<Finding>& findings, std::uint32_t samples) {
    // poet, index and a failed status may point into these blocks, so they are released only when
    // the function is left, by whichever return or exception.
    struct Loaded {
        BlockRegistry blocks;
        ~Loaded() { releaseAll(blocks); }
    } loaded;
    PoetSources sources;
    const LoadSources told = sourcesFor(sources);
    const Poet* poet = nullptr;
    if (!loadPoetText(loaded.blocks, bytes.data(), bytes.size(), poet, &told).ok()) {
        return unmeasured(name);
    }
    FileVariety result;
    // This flag is separate from the load's status, so it is tested after a good load too. The
    // caller then prints no report at all.
    if (sources.outOfMemory) {
        result.outOfMemory = true;
        return result;
    }
    VerbIndex index{};
    Variety variety;
    Status status = indexVerbs(loaded.blocks, *poet, index);
    if (status.ok()) {
        status = measureVariety(*poet, index, nullptr, sources,
                                SampleSettings{samples, PoemShape{}}, variety);
    }
    // A failed index and a failed sample both end here; a vocabulary that loads but has no fitting
    // pair is such a case. measured stays false, so withStats leaves the file out.
    if (!status.ok()) {
        // The message is copied before the blocks it may point into go.
        result.text = std::string(name) +
                      ": stats: none, for bardolex writes no poem from the file" +
                      bardolexSays(failureText(status)) + "\n";
        return result;
    }
    std::vector<std::string> whys;
    for (const NeverEntry& entry : variety.never) whys.push_back(whyOf(entry, findings));
    result.measured = true;
    result.text = describe(name, bytes, variety, whys);
    result.json = varietyJson(variety, name, whys);
    return result;
}

FileVariety unmeasured(std::string_view name) {
    FileVariety result;
    result.text = std::string(name) + ": stats: none, for bardolex cannot load the file\n";
    return result;
}

std::string withStats(std::string document, std::span<const FileVariety> files) {
    std::string stats;
    // The number of files named decides the form, not the number measured: two files of which one
    // was measured still give an array.
    if (files.size() == 1) {
        if (!files.front().measured) return document;
        stats = files.front().json;
    } else {
        stats = "[";
        for (const FileVariety& file : files) {
            if (!file.measured) continue;
            // One level deeper than a single file's.
            std::string object = "  ";
            for (const char c : file.json)
                object += c == '\n' ? std::string("\n  ") : std::string(1, c);
            stats += (stats.size() == 1 ? "\n" : ",\n") + object;
        }
        // A size of 1 means that only "[" was written, so an array without a measured file closes
        // as "[]".
        stats += stats.size() == 1 ? "]" : "\n]";
    }
    // The document ends with its closing brace and a line feed.
    document.resize(document.size() - 2);
    // The new member goes in before the closing brace, which is then put back; the leading comma
    // needs a member before it.
    return document + ",\n\"stats\": " + stats + "}\n";
}

}  // namespace bardolex
