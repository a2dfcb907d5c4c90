// Runs a built program in a directory of its own and keeps what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bardolex {

struct ProgramResult {
    std::string output;  // standard output, byte for byte
    int status;          // exit status, or -1 if it did not exit normally
    std::string errors;  // standard error
};

// A fresh temporary directory, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `bytes` to the file `name` inside the directory.
    void write(const std::string& name, const std::string& bytes) const;

  private:
    std::filesystem::path path_;
};

// Runs `binary` with `arguments` in `directory`, standard input closed; under
// the command in BARDOLEX_TEST_LAUNCHER (words split at spaces) if it is set.
// A run still going after `killAfterSeconds` (0: no limit) is killed.
ProgramResult runProgram(const std::string& binary, const std::vector<std::string>& arguments,
                         const std::filesystem::path& directory, unsigned killAfterSeconds = 0);

// Runs the bardolex binary under test, or the same with an allocator that
// refuses its `failAt`th tracked allocation as the heap would and reports on
// standard error how many it was asked for.
ProgramResult runBardolex(const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory, unsigned killAfterSeconds = 0);
ProgramResult runWithFaultyHeap(long failAt, const std::vector<std::string>& arguments,
                                const std::filesystem::path& directory);

// The bytes of a file below the source tree, such as "tests/fixtures/x.txt".
std::string sourceFile(const std::string& relativePath);

}  // namespace bardolex
