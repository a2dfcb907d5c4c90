// Where vocabularies are looked for: the current folder, BARDOLEX_PATH and
// the installed data folder; finding one by name, listing them all, and the
// name probably meant when one is not found.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bardolex {

// The folders searched, in order: ".", each nonempty folder of `searchPath`
// (colon-separated, may be null), `dataFolder` and its examples/ (when
// `dataFolder` is not empty).
std::vector<std::string> searchFolders(const char* searchPath, const std::string& dataFolder);

// `name` inside `folder`, written without "./" for the current folder.
std::string inFolder(const std::string& folder, std::string_view name);

// The first of NAME and NAME.txt, in each folder in turn, that exists and is
// no directory.
std::optional<std::string> findVocabulary(std::string_view name,
                                          const std::vector<std::string>& folders);

struct ListedVocabulary {
    std::string name;  // the file's name without .txt
    std::string path;
    std::string description;  // the first comment line with a letter or digit, trimmed
};

// Every NAME.txt of each folder, in search order and by name within a folder,
// whose first 64 KiB hold a section keyword line; a name found in two
// folders is listed twice, the one found first first.
std::vector<ListedVocabulary> listVocabularies(const std::vector<std::string>& folders);

// The listed vocabulary whose name is nearest `name`, when one is near enough
// for its length to be a slip of the keyboard (about one edit in three
// letters, case aside), with or without its .txt.
std::optional<ListedVocabulary> nearestVocabulary(std::string_view name,
                                                  const std::vector<ListedVocabulary>& listed);

}  // namespace bardolex
