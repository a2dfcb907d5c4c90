#include "lint/names.h"

#include <algorithm>
#include <numeric>

namespace bardolex {

std::size_t editDistance(std::string_view a, std::string_view b) {
    // One row of the table at a time: row[j] is the distance between the
    // first i bytes of a and the first j bytes of b.
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::size_t editsAllowed(std::string_view name) {
    if (name.size() >= 2 && name.front() == '/' && name.back() == '/') {
        name = name.substr(1, name.size() - 2);
    }
    return (name.size() + 2) / 3;
}

std::ptrdiff_t nearestName(std::string_view name, const std::vector<std::string_view>& candidates,
                           std::ptrdiff_t self) {
    std::ptrdiff_t best = -1;
    std::size_t bestDistance = editsAllowed(name) + 1;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (static_cast<std::ptrdiff_t>(i) == self) continue;
        // Names far longer or shorter cannot be near; skip their table.
        const std::size_t gap = candidates[i].size() > name.size()
                                    ? candidates[i].size() - name.size()
                                    : name.size() - candidates[i].size();
        if (gap >= bestDistance) continue;
        const std::size_t distance = editDistance(name, candidates[i]);
        if (distance < bestDistance) {
            best = static_cast<std::ptrdiff_t>(i);
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace bardolex
