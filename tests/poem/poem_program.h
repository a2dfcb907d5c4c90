// bardolex-poem as a user runs it: copied into an installation of its own,
// started in a test's folder with the test's BARDOLEX_PATH; and the classic
// command's poems to hold it to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/program.h"

namespace bardolex {

// An installation of bardolex-poem: PREFIX/bin/bardolex-poem and
// PREFIX/share/bardolex/{poet.txt,examples/*.txt}, removed with the object.
class Installation {
  public:
    Installation();
    std::filesystem::path prefix() const { return prefix_.path(); }
    std::filesystem::path binary() const { return prefix() / "bin" / "bardolex-poem"; }
    std::filesystem::path data() const { return prefix() / "share" / "bardolex"; }

  private:
    TempDir prefix_;
};

// The installation that tests share, which none of them changes.
const Installation& sharedInstallation();

// Runs the bardolex-poem of `installation` in `directory`; BARDOLEX_PATH is
// `searchPath`, or unset when there is none.
ProgramResult runPoem(const std::vector<std::string>& arguments,
                      const std::filesystem::path& directory,
                      const std::optional<std::string>& searchPath = std::nullopt,
                      const Installation& installation = sharedInstallation());

// Runs `script` with /bin/sh in `directory`, BARDOLEX_PATH unset, "$POEM"
// naming the shared installation's bardolex-poem.
ProgramResult runShell(const std::string& script, const std::filesystem::path& directory,
                       unsigned killAfterSeconds = 0);

// The poem that `bardolex FILE -S<seed> -L<lines> -W<width>` writes (run in
// `directory`): its bytes between the header line and the closing "\n\n".
std::string classicPoem(const std::string& file, std::uint32_t seed, int lines, int width,
                        const std::filesystem::path& directory);

// `text` up to its first line feed, without it.
std::string firstLine(const std::string& text);

// The lines of `text`, each without its line feed.
std::vector<std::string> linesOf(const std::string& text);

// `bytes` as UTF-8, each byte that begins no well-formed character replaced
// by U+FFFD; for bytes whose ill-formed parts are single bytes, which every
// way of replacing them agrees on.
std::string replacedPerByte(const std::string& bytes);

}  // namespace bardolex
