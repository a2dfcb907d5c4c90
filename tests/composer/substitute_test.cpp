#include "composer/substitute.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/edited.h"

namespace bardolex {

namespace {

TEST(ReplaceAllTest, ReplacesInPlace) {
    struct Row {
        const char* name;
        std::string placeholder;
        std::string replacement;
        std::string text;
        std::string result;
    };
    const Row rows[] = {
        {"shrinks in the middle", "*sub", "i", "so *sub wept,\n", "so i wept,\n"},
        {"grows at the very end", "*obj", "the long road", "to *obj", "to the long road"},
        {"every occurrence", "*sub", "he", "*sub and *sub", "he and he"},
        {"case matters", "*sub", "he", "*SUB", "*SUB"},
        {"psub is not sub", "*sub", "he", "*psub", "*psub"},
        {"no match past the end", "*sub", "he", "x *su", "x *su"},
        {"empty replacement skips one character", "*sub", "", "*sub*sub", "*sub"},
        {"empty replacement at the end", "*sub", "", "a*sub", "a"},
        {"placeholder at the front of its replacement", "*sub", "*sub!", "*sub,", "*sub!,"},
        {"match across the replacement and the rest", "ab", "xa", "abb", "xxa"},
        {"placeholder later in its replacement", "*obj", "my *obj", "see *obj *obj.",
         "see my *obj my *obj."},
        {"placeholder repeated in its replacement", "ab", "abab", "ab", "abab"},
        {"percent is plain text", "*sub", "100%d", "*sub %s", "100%d %s"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(edited(row.text,
                         [&](TextBuffer& buffer, std::int32_t start) {
                             return replaceAll(row.placeholder, row.replacement, buffer, start);
                         }),
                  row.result)
            << row.name;
    }
}

// 100000 matches: moving the rest of the text at each would take seconds
// under a sanitizer, whether the text shrinks or grows.
TEST(ReplaceAllTest, ManyMatchesReplaceInOnePass) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "*sub";
    for (const std::string replacement : {"i", "they", "themselves"}) {
        std::string expected;
        for (int i = 0; i < 100000; ++i) expected += replacement;
        EXPECT_EQ(edited(text,
                         [&](TextBuffer& buffer, std::int32_t start) {
                             return replaceAll("*sub", replacement, buffer, start);
                         }),
                  expected)
            << replacement;
    }
}

// The five placeholders of a line, with the replacements a poem could have;
// the substitutions refer to `subject` and `object`, which must outlive them.
std::vector<Substitution> lineSubstitutions(const std::string& subject, const std::string& object) {
    return {{"*sub", subject},
            {"*psub", "his"},
            {"*ref", "himself"},
            {"*obj", object},
            {"*pobj", "its"}};
}

TEST(ReplaceEachTest, ReplacesAsOneReplacementAfterAnother) {
    struct Row {
        const char* name;
        std::string subject;
        std::string object;
        std::string text;
        std::string result;
    };
    const Row rows[] = {
        {"a line", "the king", "the rose", "*sub loves *obj,\n", "the king loves the rose,\n"},
        {"every placeholder", "he", "it", "*sub gives *psub heart to *obj for *pobj sake, *ref",
         "he gives his heart to it for its sake, himself"},
        {"no placeholder", "he", "it", "O the sea,\n", "O the sea,\n"},
        {"placeholders side by side", "ab", "cd", "*sub*obj*sub", "abcdab"},
        // Each of these takes the replacements one after another.
        {"an object's text made of a placeholder", "he", "*sub", "*obj *sub", "*sub he"},
        {"a subject's text made of a placeholder", "*obj", "it", "*sub *obj", "it it"},
        // The byte after an empty replacement is skipped by its own scan only.
        {"an empty subject", "", "it", "*sub*obj *sub*sub", "it *sub"},
        {"a star close to a placeholder", "ub", "x", "*s*obj", "*sx"},
        {"a placeholder spelt across a replacement", "bj", "it", "*o*sub", "it"},
    };
    for (const Row& row : rows) {
        const std::vector<Substitution> substitutions = lineSubstitutions(row.subject, row.object);
        EXPECT_EQ(edited(row.text,
                         [&](TextBuffer& buffer, std::int32_t start) {
                             return replaceEach(substitutions, buffer, start);
                         }),
                  row.result)
            << row.name;
    }
}

// On texts dense with stars and placeholders, and replacements that are
// empty, hold stars or grow the text past its buffer, one pass gives what
// five replacements give.
TEST(ReplaceEachTest, AgreesWithOneReplacementAfterAnother) {
    std::uint64_t state = 1;
    const auto below = [&](std::uint64_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>((state >> 33) % bound);
    };
    const auto text = [&](std::size_t longest) {
        static constexpr char kBytes[] = "*subjopref x";
        std::string made;
        for (std::size_t n = below(longest); n > 0; --n) made += kBytes[below(sizeof kBytes - 1)];
        return made;
    };
    for (int i = 0; i < 3000; ++i) {
        const std::string line = text(30);
        const std::string subject = text(8);
        const std::string object = text(8);
        const std::vector<Substitution> substitutions = lineSubstitutions(subject, object);
        const std::string oneByOne = edited(line, [&](TextBuffer& buffer, std::int32_t start) {
            for (const Substitution& substitution : substitutions) {
                if (Status status = replaceAll(substitution.placeholder, substitution.replacement,
                                               buffer, start);
                    !status.ok()) {
                    return status;
                }
            }
            return Status{};
        });
        // The length it is told, and the length it tells, are the text's.
        ASSERT_EQ(edited(line,
                         [&](TextBuffer& buffer, std::int32_t start) {
                             auto length = static_cast<std::int32_t>(line.size());
                             Status status = replaceEach(substitutions, buffer, start, length);
                             EXPECT_EQ(static_cast<std::size_t>(length),
                                       std::strlen(buffer.data + start));
                             return status;
                         }),
                  oneByOne)
            << "text \"" << line << "\", subject \"" << substitutions[0].replacement
            << "\", object \"" << substitutions[3].replacement << "\"";
    }
}

// A replacement of eight bytes or more is looked through a word at a time
// for a star: wherever the object's text holds "*pobj", that is replaced in
// it afterwards, as one replacement after another does.
TEST(ReplaceEachTest, AStarAnywhereInALongReplacementIsSeen) {
    for (std::size_t size = 8; size <= 20; ++size) {
        for (std::size_t star = 0; star <= size - 4; ++star) {
            std::string object(size, 'o');
            if (star + 5 <= size) object.replace(star, 5, "*pobj");
            const std::string subject = "he";  // the substitutions view it
            const std::vector<Substitution> substitutions = lineSubstitutions(subject, object);
            const std::string line = "*obj sub *sub";
            const std::string oneByOne = edited(line, [&](TextBuffer& buffer, std::int32_t start) {
                for (const Substitution& substitution : substitutions) {
                    if (Status status = replaceAll(substitution.placeholder,
                                                   substitution.replacement, buffer, start);
                        !status.ok()) {
                        return status;
                    }
                }
                return Status{};
            });
            EXPECT_EQ(edited(line,
                             [&](TextBuffer& buffer, std::int32_t start) {
                                 return replaceEach(substitutions, buffer, start);
                             }),
                      oneByOne)
                << object;
        }
    }
}

// "*sub" in a buffer of 5 bytes: the output built behind it, from byte 5,
// needs 8, so the buffer asks for twice its size, in one pass or through
// replaceAll.
TEST(ReplaceEachTest, ARefusedRoomForTheTextIsTheFailure) {
    struct Row {
        const char* name;
        std::vector<Substitution> substitutions;
    };
    const Row rows[] = {
        {"one pass", {{"*sub", "he"}, {"*obj", "it"}}},
        {"one after another", {{"*sub", "he"}, {"*obj", "*it"}}},
    };
    for (const Row& row : rows) {
        std::string text = "*sub";
        EXPECT_EQ(refusedGrowth(text,
                                [&](TextBuffer& buffer) {
                                    return replaceEach(row.substitutions, buffer, 0);
                                }),
                  "No room\nCouldnt allocate 10 bytes\nRan out of memory\n")
            << row.name;
    }
}

}  // namespace

}  // namespace bardolex
