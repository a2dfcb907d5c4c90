/*
 * Sets up the installation that tests run, starts its command directly or through a shell, and
 * produces the classic command's poems to compare with. Both ways of starting settle BARDOLEX_PATH
 * before the command runs, so a value in the tester's own environment can't change which
 * vocabulary is found. classicPoem strips the frame around the classic output and throws if the
 * frame is not there. Its bytes can then go through replacedPerByte and linesOf to match what the
 * JSON and markdown formats hold.
 */
#include "poem/poem_program.h"

#include <locale.h>

#include <cwchar>
#include <stdexcept>

namespace bardolex {

Installation::Installation() {
    namespace fs = std::filesystem;
    // The folders come first because copy_file creates none. These calls throw on failure, so a
    // half-made installation is never handed to a test.
    fs::create_directories(binary().parent_path());
    fs::create_directories(data() / "examples");
    // A copy, not a link: the command finds its data from where it really is.
    fs::copy_file(BARDOLEX_POEM_BINARY, binary());
    const fs::path source = BARDOLEX_SOURCE_DIR;
    fs::copy_file(source / "poet.txt", data() / "poet.txt");
    for (const char* name : {"sea.txt", "city.txt"}) {
        fs::copy_file(source / "examples" / name, data() / "examples" / name);
    }
}

const Installation& sharedInstallation() {
    // Built on the first call and kept until the process ends, so the copying is done once however
    // many tests ask.
    static const Installation installation;
    return installation;
}

ProgramResult runPoem(const std::vector<std::string>& arguments,
                      const std::filesystem::path& directory,
                      const std::optional<std::string>& searchPath,
                      const Installation& installation) {
    std::vector<std::string> all;
    // An empty search path is not the same as none: it sets BARDOLEX_PATH to an empty string,
    // while nullopt removes the variable through env's -u.
    if (searchPath) {
        all.push_back("BARDOLEX_PATH=" + *searchPath);
    } else {
        all = {"-u", "BARDOLEX_PATH"};
    }
    // env stops reading its own options and assignments at the program's name, so the test's
    // arguments must follow it to reach the command untouched.
    all.push_back(installation.binary().string());
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProgram("/usr/bin/env", all, directory);
}

ProgramResult runShell(const std::string& script, const std::filesystem::path& directory,
                       unsigned killAfterSeconds) {
    // The path stands between single quotes, so it may hold spaces but no single quote.
    return runProgram("/bin/sh",
                      {"-c", "unset BARDOLEX_PATH; POEM='" +
                                 sharedInstallation().binary().string() + "'\n" + script},
                      directory, killAfterSeconds);
}

std::string classicPoem(const std::string& file, std::uint32_t seed, int lines, int width,
                        const std::filesystem::path& directory) {
    const ProgramResult run =
        runBardolex({file, "-S" + std::to_string(seed), "-L" + std::to_string(lines),
                     "-W" + std::to_string(width)},
                    directory);
    // For seed 5 the header is "\n 5 \n\n"; for 4294967295 the number in it is 2147483647, the low
    // 31 bits.
    const std::string header = "\n " + std::to_string(seed & 0x7FFFFFFFu) + " \n\n";
    const std::string& out = run.output;
    // The size test keeps the header's own final "\n\n" from passing as the closing one. Output of
    // exactly header plus two bytes is valid and gives an empty poem.
    if (out.compare(0, header.size(), header) != 0 || out.size() < header.size() + 2 ||
        out.compare(out.size() - 2, 2, "\n\n") != 0) {
        throw std::runtime_error("bardolex wrote no poem for " + file + ": " + out);
    }
    return out.substr(header.size(), out.size() - header.size() - 2);
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final line feed ends the last line and starts no new one: "a\nb\n" and "a\nb" both give
    // two lines, "a\n\nb" gives three and empty text none.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string replacedPerByte(const std::string& bytes) {
    // mbrtowc in a UTF-8 locale knows the well-formed characters; "C.UTF-8"
    // is always there on Debian.
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 == static_cast<locale_t>(0)) throw std::runtime_error("no C.UTF-8 locale");
    const locale_t previous = uselocale(utf8);
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        // A fresh state for each character keeps a failed or cut sequence from affecting the next
        // one.
        std::mbstate_t state{};
        wchar_t character;
        const std::size_t length =
            std::mbrtowc(&character, bytes.data() + i, bytes.size() - i, &state);
        // These two results mean an invalid sequence and one cut short by the end. Either way a
        // single byte is replaced and reading resumes at the next: in "\xe9 [" the space survives.
        if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            // mbrtowc returns 0 for a NUL byte, which still takes up one byte; without this the
            // loop would never move on.
            const std::size_t taken = length == 0 ? 1 : length;
            out.append(bytes, i, taken);
            i += taken;
        }
    }
    // The thread's former locale must be back in place before this one is freed, as a locale in
    // use may not be.
    uselocale(previous);
    freelocale(utf8);
    return out;
}

}  // namespace bardolex
