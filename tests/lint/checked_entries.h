// Lint's checks of one kind of entry, run alone on a small file after its
// structure, for the unit tests of those checks.
#pragma once

#include <string>

#include "lint/finding.h"
#include "lint/prepared.h"
#include "lint/structure.h"
#include "lint/vocabulary.h"

namespace bardolex {

struct Checked {
    std::string findings;  // as bardolex-lint writes them, for a file called "f"
    Vocabulary vocabulary;
};

// Runs check(file, structure, vocabulary, findings) on `text` once its
// structure is known; the findings of the structure itself are left out.
template <typename Check>
Checked checkedEntries(const std::string& text, Check check) {
    const PreparedFile file(text);
    Findings findings;
    const Structure structure = checkStructure(file, findings);
    Checked checked;
    findings.list.clear();
    check(file, structure, checked.vocabulary, findings);
    for (const Finding& finding : findings.list) checked.findings += formatFinding("f", finding);
    return checked;
}

}  // namespace bardolex
