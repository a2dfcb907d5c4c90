/*
 * libbardolex: the bardolex engine as a C library. Loads a poet file once and
 * composes many poems from it, each byte for byte what the command writes.
 *
 * Conventions of every function here:
 *   - Nothing ends the process, and nothing is written to standard output or
 *     standard error. A failure returns a nonzero code and, where the function
 *     takes a message, the very bytes the command writes for it.
 *   - Every string the library gives out is NUL-terminated and allocated by the
 *     library; the caller owns it and gives it back with bardolex_free(). A
 *     length, where the function sets one, counts the bytes before that NUL (a
 *     text can hold NUL bytes of its own only where its function says so).
 *   - Out-pointers may be NULL where the comment says so; others must not be.
 *     On failure every out-pointer that was passed is set (to NULL or 0) as the
 *     comment says, so the caller can free unconditionally.
 *   - Thread safety: every function may be called from any number of threads
 *     at once. A loaded poet is immutable and may be shared by threads that
 *     compose from it at the same time; only bardolex_close() must not run
 *     while another call uses that poet.
 */
#ifndef BARDOLEX_BARDOLEX_H
#define BARDOLEX_BARDOLEX_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define BARDOLEX_EXPORT
#else
#define BARDOLEX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. */
#define BARDOLEX_OK 0     /* done */
#define BARDOLEX_ERROR 1  /* the command would end with a message here; *message holds it */
#define BARDOLEX_NOMEM 2  /* the library could not allocate its result; no message */
#define BARDOLEX_MISUSE 3 /* a required pointer was NULL, or an argument out of range */

/* The project version, such as "1.0.0". A static string: do not free it. */
BARDOLEX_EXPORT const char* bardolex_version(void);

/* A loaded vocabulary, immutable once loaded. Opaque. */
typedef struct bardolex_poet bardolex_poet;

/*
 * Loads a poet file from memory: `length` bytes at `text`, which end at their
 * first NUL as the command's reading of a file does. `text` is only read
 * during the call. On success returns BARDOLEX_OK, sets *poet to a new poet
 * (give it back with bardolex_close()) and *message, when message is not
 * NULL, to NULL. Otherwise sets *poet to NULL and returns:
 *   BARDOLEX_ERROR  the file does not load; *message (when message is not
 *                   NULL) is exactly what the command writes for it, such as
 *                   "Couldnt find &NOUNS\nCouldnt load poet\n";
 *   BARDOLEX_NOMEM  the library could not allocate even the message; *message
 *                   is NULL;
 *   BARDOLEX_MISUSE poet is NULL, or text is NULL with a nonzero length.
 * Every block the call took is given back before it returns on failure.
 */
BARDOLEX_EXPORT int bardolex_load(const char* text, size_t length, bardolex_poet** poet,
                                  char** message);

/*
 * As bardolex_load(), for the file at `path`, read as the command reads it: a
 * file that cannot be opened gives "Unable to open poet file\nCouldnt load
 * poet\n", one that cannot be read whole by seeking (a directory, a named
 * pipe) "Trouble reading poet file\nCouldnt load poet\n". `path` is
 * required: NULL returns BARDOLEX_MISUSE, as a NULL `poet` does.
 */
BARDOLEX_EXPORT int bardolex_load_file(const char* path, bardolex_poet** poet, char** message);

/* Gives back the poet and every block it holds. NULL does nothing. */
BARDOLEX_EXPORT void bardolex_close(bardolex_poet* poet);

/*
 * Composes one poem: exactly the bytes that `bardolex FILE -S<seed>
 * -L<lines> -W<width>` writes between its header line and the closing "\n\n"
 * for the file this poet was loaded from. `lines` of 0 or less give the empty
 * poem; a negative `width` breaks no line. On success returns BARDOLEX_OK and
 * sets *poem to the poem and *length (when not NULL) to its length; *message
 * (when not NULL) is set to NULL. Where the command would end with a message
 * instead ("Couldnt find nouns to fit any verb\n", or a refused allocation's
 * lines), returns BARDOLEX_ERROR, sets *poem to NULL, *length to 0 and
 * *message (when not NULL) to those bytes. BARDOLEX_NOMEM and BARDOLEX_MISUSE
 * (poet or poem NULL) as for bardolex_load(). The poet is only read.
 */
BARDOLEX_EXPORT int bardolex_compose(const bardolex_poet* poet, uint32_t seed, int32_t lines,
                                     int32_t width, char** poem, size_t* length, char** message);

/*
 * Explains a poem: composes exactly the poem bardolex_compose() composes for
 * these settings, with the same result and *message on failure, and on
 * success sets *json to a JSON document (and *json_length, when not NULL, to
 * its length) of the lines the composer wrote and what made each of them:
 *
 *   {"number": N, "seed": S, "lines": [{"text": TEXT, "entries": [ENTRY, ...]}, ...]}
 *
 * The TEXTs, joined, are the poem's bytes (each line with its line feeds and
 * the breaks of the width; a byte that is not UTF-8 becomes U+FFFD). Each
 * ENTRY is {"kind": KIND, "line": L}, L the line of the file as bardolex-lint
 * counts it, KIND one of "template", "header" (the verb header above it),
 * "exclamation", "subject", "object" (both with "pronoun": true when the line
 * writes the phrase as a pronoun, the same phrase as on the line before),
 * "quality" and "qualityHeader" (both with "of": "subject" or "object").
 * BARDOLEX_NOMEM and BARDOLEX_MISUSE (poet or json NULL) as for
 * bardolex_compose().
 */
BARDOLEX_EXPORT int bardolex_explain(const bardolex_poet* poet, uint32_t seed, int32_t lines,
                                     int32_t width, char** json, size_t* json_length,
                                     char** message);

/*
 * Measures the variety of this poet's poems: composes the `samples` poems of
 * seeds 1 to `samples` (seed 0 would give the poem of seed 1 again) at these
 * settings, each exactly as bardolex_compose() composes it, and on success
 * sets *json to a JSON document (and *json_length, when not NULL, to its
 * length) of what the sample held:
 *
 *   {"samples": N, "seeds": [1, N], "linesPerPoem": L, "width": W,
 *    "linesWritten": N, "distinctLines": N, "distinctPoems": N,
 *    "entries": {"template": N, "noun": N, "quality": N, "exclamation": N},
 *    "never": [{"line": L, "kind": KIND, "reason": REASON}, ...],
 *    "repeats": [{"text": TEXT, "times": N, "poems": N, "seed": S}, ...]}
 *
 * A line is told apart from another by its text without the breaks of the
 * width and the comma or period that ends it; lines and poems are counted
 * distinct by a 64-bit hash of their bytes. "entries" counts the file's
 * entries of each kind, qualities of a group that a later header for the same
 * type replaced included. "never" holds, by line, every template, noun,
 * quality and exclamation of the file that no poem of the sample used (as
 * bardolex_explain() names the entries of a line), KIND one of those four
 * words and L its line as bardolex-lint counts it; REASON is "rules" where
 * bardolex-lint's analysis of how nouns and verbs fit finds that it can never
 * appear (then with "ruleLine", the line bardolex-lint reports that at: the
 * verb header of a template, the header of an unowned or replaced quality
 * group, else the entry's own), and "rare" for the rest. "repeats" holds the
 * ten lines that come most often within one poem: the most times one poem
 * held TEXT, how many poems held it more than once, and the first seed whose
 * poem held it that often; the most times first, then the most poems, the
 * lowest seed, and TEXT in byte order. `bardolex-lint --stats=N` reports the very same
 * figures for a file of these bytes at 6 lines and width 60 (adding "file"
 * and, for each "rules" entry, lint's words for the cause as "why").
 *
 * Where a poem of the sample fails (no nouns fit any verb, a refused block),
 * returns BARDOLEX_ERROR with *json NULL and *message (when not NULL) what
 * bardolex_compose() gives for that seed. BARDOLEX_NOMEM and BARDOLEX_MISUSE
 * (poet or json NULL) as for bardolex_compose(). Takes time in proportion to
 * samples x lines: 10,000 poems of 6 lines from the bundled poet.txt took
 * 70 milliseconds when measured (bench/stats).
 */
BARDOLEX_EXPORT int bardolex_stats(const bardolex_poet* poet, uint32_t samples, int32_t lines,
                                   int32_t width, char** json, size_t* json_length, char** message);

/* The number that the poem's header shows for `seed`, and that brings the same
 * poem back when given as the seed: the seed with its top bit cleared. */
BARDOLEX_EXPORT uint32_t bardolex_number(uint32_t seed);

/*
 * The whole command in this process: argv as the command receives it, argv[0]
 * its name; files are opened relative to the current directory at this
 * moment, and the default seed is the current time. Sets *output to exactly
 * what the command writes on standard output and *length (when not NULL) to
 * its length, and returns the command's exit status, 1.
 * Returns -1 with *output NULL when the library cannot allocate the output or
 * argv or output is NULL. Returns BARDOLEX_MISUSE with *output NULL and
 * *length 0 when argc is negative or one of argv[0] to argv[argc - 1] is
 * NULL; argv[argc] is never read.
 */
BARDOLEX_EXPORT int bardolex_run(int argc, const char* const* argv, char** output, size_t* length);

/*
 * Lints a poet file from memory (`length` bytes at `text`, every byte
 * counted) as `bardolex-lint NAME` lints a file that holds these bytes: sets
 * *report to exactly what it prints, *report_length (when not NULL) to its
 * length, and returns its exit status (0 clean, 1 warnings only, 2 errors).
 * A text of 2147483647 bytes or more, too long for the loader, is not read:
 * the report is the command's for a file that large, "NAME: error: the file is 2 GiB or larger,
 * too large to load (bardolex: \"Trouble reading poet file\")" and the
 * summary, with status 2, as bardolex_load() fails on it.
 * `name` is used in the report only; NULL stands for "poet.txt". Returns -1
 * with *report NULL when the library cannot allocate the report, or report is
 * NULL, or text is NULL with a nonzero length.
 */
BARDOLEX_EXPORT int bardolex_lint(const char* text, size_t length, const char* name, char** report,
                                  size_t* report_length);

/*
 * As bardolex_lint(), but *json is set to exactly what `bardolex-lint
 * --format=json NAME` prints for a file holding these bytes: one JSON
 * document with every finding, its line, severity, message and notes, for
 * callers that want the findings rather than the text. Returns the same
 * status, and -1 with *json NULL in the same cases.
 */
BARDOLEX_EXPORT int bardolex_lint_json(const char* text, size_t length, const char* name,
                                       char** json, size_t* json_length);

/* Gives back a string that the library gave out. NULL does nothing. */
BARDOLEX_EXPORT void bardolex_free(void* block);

#ifdef __cplusplus
}
#endif

#endif /* BARDOLEX_BARDOLEX_H */
