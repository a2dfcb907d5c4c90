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
 * pipe) "Trouble reading poet file\nCouldnt load poet\n".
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
