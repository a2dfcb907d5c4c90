/*
 * Turns the record of one composed poem into a JSON document that traces each line back to the
 * poet file. The callback from traceInto gathers a LineSource per line during composing;
 * explainDocument then cuts each line's text out of the finished poem and looks up the file lines
 * of its entries. The records hold offsets and pointers, so they must be used with the same poem,
 * poet and sources.
 */
#include "library/explain.h"

#include "lint/report.h"

namespace bardolex {

namespace {

// The extra text goes in unescaped before the closing brace, so it must be valid JSON members that
// begin with a comma.
std::string entryOf(const char* kind, std::int32_t line, std::string extra = "") {
    return std::string("{\"kind\": \"") + kind + "\", \"line\": " + std::to_string(line) + extra +
           "}";
}

// The entries of one phrase: its noun and, when it carries one, its quality
// with the quality's header.
void phraseEntries(const Poet& poet, const PoetSources& sources, const PhraseSource& phrase,
                   const char* role, std::vector<std::string>& entries) {
    entries.push_back(
        entryOf(role, nounLine(sources, phrase.noun),
                std::string(", \"pronoun\": ") + (phrase.pronoun ? "true" : "false")));
    if (phrase.quality == nullptr) return;
    const std::string of = std::string(", \"of\": \"") + role + "\"";
    // The phrase carries only a pointer to its quality, so the owning type is found by address
    // range. With a qualityCount of 3, offsets 0 to 2 match and 3 does not. Without a match no
    // quality entry is added.
    for (std::int32_t type = 0; type < poet.typeCount; ++type) {
        const NounType& owner = poet.types[type];
        if (phrase.quality < owner.qualities ||
            phrase.quality >= owner.qualities + owner.qualityCount) {
            continue;
        }
        const auto index = static_cast<std::int32_t>(phrase.quality - owner.qualities);
        entries.push_back(entryOf("quality", qualityLine(sources, type, index), of));
        entries.push_back(entryOf("qualityHeader", qualityHeaderLine(sources, type), of));
        return;
    }
}

}  // namespace

// The trace keeps the vector's address, so the vector must stay alive and in place until composing
// ends.
PoemTrace traceInto(std::vector<LineSource>& lines) {
    return PoemTrace{[](void* context, const LineSource& line) {
                         static_cast<std::vector<LineSource>*>(context)->push_back(line);
                     },
                     &lines};
}

std::string explainDocument(const Poet& poet, const PoetSources& sources, std::uint32_t seed,
                            std::string_view poem, const std::vector<LineSource>& lines) {
    // Seed 2147483649 gives number 1, as the top bit is cleared.
    std::string json = "{\"number\": " + std::to_string(seed & 0x7FFFFFFFu) +
                       ", \"seed\": " + std::to_string(seed) + ", \"lines\": [";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineSource& line = lines[i];
        std::vector<std::string> entries;
        entries.push_back(entryOf("template", templateLine(sources, line.verb)));
        entries.push_back(entryOf("header", headerLine(sources, line.verb)));
        if (line.exclamation >= 0) {
            entries.push_back(entryOf("exclamation", exclamationLine(sources, line.exclamation)));
        }
        phraseEntries(poet, sources, line.subject, "subject", entries);
        phraseEntries(poet, sources, line.object, "object", entries);
        json += i == 0 ? "\n  " : ",\n  ";
        // The end offset is exclusive; substr throws if start lies beyond the poem.
        json += "{\"text\": " +
                jsonString(poem.substr(static_cast<std::size_t>(line.start),
                                       static_cast<std::size_t>(line.end - line.start))) +
                ", \"entries\": [";
        for (std::size_t k = 0; k < entries.size(); ++k) json += (k == 0 ? "" : ", ") + entries[k];
        json += "]}";
    }
    return json + (lines.empty() ? "]}\n" : "\n]}\n");
}

}  // namespace bardolex
