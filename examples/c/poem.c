/* Writes poems from one vocabulary with libbardolex: the file is loaded
 * once, then each seed named on the command line gives its poem, as
 * `bardolex FILE -SSEED` would write it.
 *
 *   cc poem.c $(pkg-config --cflags --libs bardolex) -o poem
 *   ./poem /usr/share/bardolex/poet.txt 77 78
 */
#include <bardolex/bardolex.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
    bardolex_poet *poet;
    char *message;
    int i;

    if (argc < 2) {
        fprintf(stderr, "usage: %s FILE [SEED...]\n", argv[0]);
        return 2;
    }
    if (bardolex_load_file(argv[1], &poet, &message) != BARDOLEX_OK) {
        fputs(message != NULL ? message : "out of memory\n", stderr);
        bardolex_free(message);
        return 1;
    }
    for (i = 2; i < argc; ++i) {
        uint32_t seed = (uint32_t)strtoul(argv[i], NULL, 10);
        char *poem;
        if (bardolex_compose(poet, seed, 6, 60, &poem, NULL, &message) != BARDOLEX_OK) {
            fputs(message != NULL ? message : "out of memory\n", stderr);
            bardolex_free(message);
            continue;
        }
        printf("\n %u \n\n%s\n\n", (unsigned)bardolex_number(seed), poem);
        bardolex_free(poem);
    }
    bardolex_close(poet);
    return 0;
}
