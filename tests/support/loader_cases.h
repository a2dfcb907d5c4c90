// The loader's cases: small poet files and what loading each gives, one table
// that the loader's tests run in process and the bad-input tests run through
// the built program.
#pragma once

#include <span>
#include <string>

namespace bardolex {

struct LoaderCase {
    const char* name;
    std::string poet;    // the file's bytes, NUL bytes included
    std::string output;  // what the failure of loading writes; "" if it loads
    std::string model;   // the loaded model as `describe` gives it; "" if it fails
};

std::span<const LoaderCase> loaderCases();

}  // namespace bardolex
