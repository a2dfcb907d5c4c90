// What a call of the C library that gives out a text hands back, taken into
// strings, and a poet that must load: the tests of each such call share them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "bardolex/bardolex.h"

namespace bardolex {

struct Given {
    int status = 0;
    std::string text;  // the poem, the document: what the call gave out
    std::size_t length = 0;
    std::string message;
};

// Calls call(&text, &length, &message), takes what it gives out and frees it.
template <typename Call>
Given take(Call call) {
    char* text = nullptr;
    char* message = nullptr;
    Given given;
    given.status = call(&text, &given.length, &message);
    if (text != nullptr) given.text.assign(text, given.length);
    if (message != nullptr) given.message = message;
    bardolex_free(text);
    bardolex_free(message);
    return given;
}

// A poet loaded from the bytes of `file`, which are expected to load.
inline bardolex_poet* loadPoet(const std::string& file) {
    bardolex_poet* poet = nullptr;
    EXPECT_EQ(bardolex_load(file.data(), file.size(), &poet, nullptr), BARDOLEX_OK);
    return poet;
}

}  // namespace bardolex
