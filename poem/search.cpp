/*
 * Resolves a vocabulary's name to a path, lists the vocabularies present, and picks the likely one
 * for a misspelt name. searchFolders builds the ordered folder list that findVocabulary and
 * listVocabularies walk; nearestVocabulary then compares a name with a listing and touches no
 * file. Nothing is remembered between calls. Finding is looser than listing: a name resolves to
 * whatever exists and is no directory, while a listed file must be regular, end in .txt and hold a
 * keyword line near its start.
 */
#include "poem/search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace bardolex {

namespace {

constexpr std::string_view kSuffix = ".txt";
constexpr std::size_t kSniffed = 64 * 1024;
constexpr std::string_view kKeywords[] = {"&EXCLAMATIONS", "&NOUNS", "&VERBS", "&QUALITIES"};

bool isCandidate(const std::string& path) {
    // stat follows symbolic links, so a link counts as what it points to and a dangling one as
    // absent. Pipes and devices pass here, unlike in isRegularFile.
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The first `kSniffed` bytes of a file, or nothing when it cannot be read.
std::optional<std::string> head(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting for a writer should the path have become a pipe since
    // it was checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::string bytes(kSniffed, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        // End of file and a read error both stop here, and what was read so far is still returned;
        // only a failed open gives nothing.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

std::string trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    std::string out(text);
    // One line a vocabulary, its fields apart by tabs: no control byte inside.
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    return out;
}

// Whether `bytes` look like a poet file, and the text of its first comment
// line that says something (a rule of "=" says nothing).
std::optional<std::string> describe(std::string_view bytes) {
    bool keyword = false;
    std::optional<std::string> description;
    std::size_t start = 0;
    // Stops as soon as both are known; the comment may come before or after the keyword.
    while (start < bytes.size() && !(keyword && description)) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (std::find(std::begin(kKeywords), std::end(kKeywords), line) != std::end(kKeywords)) {
            keyword = true;
        } else if (!description && line.starts_with(';') &&
                   std::any_of(line.begin(), line.end(), [](char c) {
                       return std::isalnum(static_cast<unsigned char>(c));
                   })) {
            description = trimmed(line.substr(1));
        }
        // After a last line without a feed this is one past the size, which also ends the loop.
        start = end + 1;
    }
    if (!keyword) return std::nullopt;
    // An empty description still marks a poet file, whereas nullopt means no keyword was seen.
    return description.value_or("");
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edits from `a` to `b`, a swap of two neighbours counting as one.
std::size_t distance(std::string_view a, std::string_view b) {
    // d[i][j] holds the edits between the first i letters of `a` and the first j of `b`; row and
    // column 0 are pure deletions and insertions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // From "peot" to "poet", i = j = 3 finds "eo" against "oe" and takes d[1][1] + 1 = 1,
            // where two substitutions would cost 2. The tests on i and j keep the indices from
            // going below 0.
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
                lower(a[i - 2]) == lower(b[j - 1])) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::vector<std::string> searchFolders(const char* searchPath, const std::string& dataFolder) {
    std::vector<std::string> folders{"."};
    std::string_view rest = searchPath != nullptr ? searchPath : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        // Without a colon the count is npos, so this takes all that is left.
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty()) folders.emplace_back(folder);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    if (!dataFolder.empty()) {
        folders.push_back(dataFolder);
        folders.push_back(inFolder(dataFolder, "examples"));
    }
    return folders;
}

std::string inFolder(const std::string& folder, std::string_view name) {
    // The bare name also lets an absolute path given as a name work, as it is tried unchanged.
    if (folder == ".") return std::string(name);
    std::string path = folder;
    if (!path.ends_with('/')) path += '/';
    return path + std::string(name);
}

std::optional<std::string> findVocabulary(std::string_view name,
                                          const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        // The folder outranks the spelling: NAME.txt in an earlier folder wins over NAME in a
        // later one.
        for (const std::string& file : {std::string(name), std::string(name) + ".txt"}) {
            const std::string path = inFolder(folder, file);
            if (isCandidate(path)) return path;
        }
    }
    return std::nullopt;
}

std::vector<ListedVocabulary> listVocabularies(const std::vector<std::string>& folders) {
    std::vector<ListedVocabulary> listed;
    for (const std::string& folder : folders) {
        DIR* entries = ::opendir(folder.c_str());
        // A folder that is missing or cannot be opened is passed over, not reported.
        if (entries == nullptr) continue;
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(entries)) {
            const std::string_view file = entry->d_name;
            // The strict size test leaves out a file called just ".txt", whose listed name would
            // be empty.
            if (file.size() > kSuffix.size() && file.ends_with(kSuffix)) names.emplace_back(file);
        }
        ::closedir(entries);
        // readdir promises no order.
        std::sort(names.begin(), names.end());
        for (const std::string& file : names) {
            const std::string path = inFolder(folder, file);
            if (!isRegularFile(path)) continue;
            const std::optional<std::string> bytes = head(path);
            if (!bytes) continue;
            std::optional<std::string> description = describe(*bytes);
            if (!description) continue;
            listed.push_back(ListedVocabulary{file.substr(0, file.size() - kSuffix.size()), path,
                                              std::move(*description)});
        }
    }
    return listed;
}

std::optional<ListedVocabulary> nearestVocabulary(std::string_view name,
                                                  const std::vector<ListedVocabulary>& listed) {
    if (name.ends_with(kSuffix)) name.remove_suffix(kSuffix.size());
    // 4 letters allow 5 / 3 = 1 edit, 5 allow 2 and 8 allow 3; the floor of 1 serves the shortest
    // names.
    const std::size_t allowed = std::max<std::size_t>(1, (name.size() + 1) / 3);
    std::optional<ListedVocabulary> nearest;
    // One above the limit, so that the strict test below accepts exactly `allowed` edits, and a
    // tie stays with the vocabulary listed first.
    std::size_t best = allowed + 1;
    for (const ListedVocabulary& vocabulary : listed) {
        // "poet.tx" was meant as poet.txt as much as "pot" as poet.
        const std::size_t edits = std::min(distance(name, vocabulary.name),
                                           distance(name, vocabulary.name + std::string(kSuffix)));
        if (edits < best) {
            best = edits;
            nearest = vocabulary;
        }
    }
    return nearest;
}

}  // namespace bardolex
