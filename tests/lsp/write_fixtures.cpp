// Writes lint's fixtures into a folder for the protocol tests, which are
// not C++: each poet file as NNN.txt, and index.json with the names.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "lint/fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: write_fixtures FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::string index = "[";
    int n = 0;
    for (const bardolex::LintFixture& fixture : bardolex::lintFixtures()) {
        char file[16];
        std::snprintf(file, sizeof file, "%03d.txt", n);
        std::ofstream(folder / file, std::ios::binary) << fixture.file;
        std::string name;
        for (const char* c = fixture.name; *c != '\0'; ++c) {
            if (*c == '"' || *c == '\\') name += '\\';
            name += *c;
        }
        index += std::string(n == 0 ? "" : ",") + "\n  {\"file\": \"" + file + "\", \"name\": \"" +
                 name + "\"}";
        ++n;
    }
    std::ofstream(folder / "index.json", std::ios::binary) << index << "\n]\n";
    return 0;
}
