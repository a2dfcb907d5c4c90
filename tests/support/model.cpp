/*
 * Turns poet text into a loaded model, and a model into plain lines, so that a test can compare
 * one string instead of walking arrays. Nouns, verbs and qualities hold indices of types, which
 * are looked up in the poet's own table and printed as names.
 */
#include "support/model.h"

#include <gtest/gtest.h>

#include "poet/loader.h"
#include "support/capture.h"

namespace bardolex {

namespace {

// Indexed by the gender's enum value, so the entries must keep the order of the enumerators, and a
// new gender needs an entry here.
constexpr const char* kGenders[] = {"he", "she", "it", "they", "i", "we"};

std::string describeNoun(const Poet& poet, const Noun& noun) {
    std::string line =
        "\"" + std::string(noun.text) + "\" " + kGenders[static_cast<int>(noun.gender)];
    for (std::int32_t i = 0; i < noun.typeCount; ++i) {
        line += std::string(" ") + poet.types[noun.types[i]].name;
    }
    return line;
}

}  // namespace

const Poet& loadText(BlockRegistry& blocks, const std::string& text) {
    const Poet* poet = nullptr;
    const Status status = loadPoetText(blocks, text.data(), text.size(), poet);
    EXPECT_EQ(rendered(status), "");
    // A failed EXPECT does not stop the test, so the returned reference needs something to refer
    // to even without a poet; being static, this one outlives the call.
    static const Poet kEmpty{};
    return poet != nullptr ? *poet : kEmpty;
}

std::string describe(const Poet& poet) {
    std::string text = "types";
    for (std::int32_t i = 0; i < poet.typeCount; ++i) text += std::string(" ") + poet.types[i].name;
    text += "\n";
    for (std::int32_t i = 0; i < poet.exclamationCount; ++i) {
        text += "exclamation \"" + std::string(poet.exclamations[i]) + "\"\n";
    }
    for (std::int32_t i = 0; i < poet.nounCount; ++i) {
        text += "noun " + describeNoun(poet, poet.nouns[i]) + "\n";
    }
    for (std::int32_t i = 0; i < poet.verbCount; ++i) {
        const Verb& verb = poet.verbs[i];
        text += "verb \"" + std::string(verb.text) + "\" " + poet.types[verb.subjectType].name +
                " -> " + poet.types[verb.objectType].name + "\n";
    }
    for (std::int32_t t = 0; t < poet.typeCount; ++t) {
        const NounType& type = poet.types[t];
        for (std::int32_t i = 0; i < type.qualityCount; ++i) {
            text += std::string("quality ") + type.name + " " +
                    describeNoun(poet, type.qualities[i]) + "\n";
        }
    }
    return text;
}

}  // namespace bardolex
