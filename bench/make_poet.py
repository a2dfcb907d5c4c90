#!/usr/bin/env python3
"""Writes a large valid poet file for the benchmark, the same bytes for the
same arguments on every machine: it draws from its own generator, not from
Python's, so a file can be made again from its command line alone."""

import argparse

GENDERS = ["(he)", "(she)", "(it)", "(they)", "(i)", "(we)"]
SYLLABLES = ["al", "ber", "cor", "dun", "el", "fen", "gar", "hol", "is", "jor", "kel",
             "lor", "mar", "nor", "or", "pel", "quin", "ros", "sel", "tor", "ul", "ven",
             "wyn", "yr", "zel", "ash", "bri", "cla", "dra", "eth"]
VERBS = ["loves", "forgets", "follows", "calls", "mourns", "remembers", "carries",
         "waits for", "sings to", "hides from", "dreams of", "curses", "blesses",
         "weeps over", "rides toward", "keeps", "gives away", "looks back at"]
TAILS = ["", "", "", " at dawn", " in the rain", " by the water", " all night",
         " for ever", " again and again", " beneath the yew"]
# Placeholder forms of a template: both, or one or none of them, which the
# loader completes.
SHAPES = ["*sub {verb} *obj{tail}", "*sub {verb} *obj{tail}", "*sub {verb} *obj{tail}",
          "*sub {verb} *pobj friend and *obj{tail}", "*sub {verb} *obj for *ref{tail}",
          "*sub gives *psub word to *obj{tail}", "{verb} *obj{tail}", "*sub {verb}{tail}",
          "and {verb}{tail}"]
CORE_TYPES = 10  # every noun carries one of these, so that verbs fit often


class Draws:
    """A 64-bit linear congruential generator (Knuth's MMIX constants)."""

    def __init__(self, seed):
        self.state = (seed * 2862933555777941757 + 3037000493) % 2**64

    def below(self, n):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % 2**64
        return (self.state >> 33) % n

    def pick(self, items):
        return items[self.below(len(items))]


def word(draws, syllables):
    return "".join(draws.pick(SYLLABLES) for _ in range(syllables))


def base36(number):
    digits = "0123456789abcdefghijklmnopqrstuvwxyz"
    text = ""
    while True:
        number, digit = divmod(number, 36)
        text = digits[digit] + text
        if number == 0:
            return text


def type_names(draws, count):
    # The index keeps the names distinct; the syllables make them look like
    # the hand-written ones and vary their lengths.
    return ["/" + word(draws, 1 + draws.below(2)) + base36(i) + "/" for i in range(count)]


class Writer:
    def __init__(self, out):
        self.out = out
        self.size = 0
        self.lines = []

    def line(self, text):
        self.lines.append(text)
        self.size += len(text) + 1
        if len(self.lines) >= 4096:
            self.flush()

    def flush(self):
        self.out.write("\n".join(self.lines) + "\n")
        self.lines = []


def make(draws, out, settings, size, type_count, verb_lines, completion):
    names = type_names(draws, type_count)
    core = names[:min(CORE_TYPES, type_count)]
    # Every name is used at least once when the file is long enough: the
    # extra tags walk through all of them before they repeat.
    order = {"next": 0}

    def extra_tag():
        index = order["next"] % type_count
        # once every name has been used, skip ahead by one to three
        order["next"] += 1 if order["next"] < type_count else 1 + draws.below(3)
        return names[index]

    def tags(first):
        chosen = [first] + [extra_tag() for _ in range(draws.below(3))]
        return "".join(name[:-1] for name in chosen) + "/"

    def noun(first):
        text = draws.pick(["the ", "the old ", "a ", "my ", ""]) + word(draws, 2 + draws.below(2))
        return text + draws.pick(GENDERS) + " " + tags(first)

    shapes = {"mixed": SHAPES, "all": SHAPES[6:], "none": SHAPES[:6]}[completion]

    def template():
        shape = draws.pick(shapes)
        return shape.format(verb=draws.pick(VERBS), tail=draws.pick(TAILS))

    w = Writer(out)
    w.line("; generated for the benchmark: " + settings)
    w.line("&EXCLAMATIONS")
    for _ in range(50):
        w.line(draws.pick(["O", "Ah", "Alas,", "Lo,", "Hark,", "And", "Yet"]) + " " +
               word(draws, 2))
    w.line("&ENDEXCLAMATIONS")

    # Bytes by section: nouns, then verbs, then qualities, unless the verb
    # count is given.
    verb_share = 0.35 if verb_lines is None else 0.0
    noun_bytes = size * (0.55 if verb_lines is None else 0.9)
    w.line("&NOUNS")
    while w.size < noun_bytes:
        w.line(noun(draws.pick(core)))
    w.line("&ENDNOUNS")

    w.line("&VERBS")
    made = 0
    verb_bytes = w.size + size * verb_share
    while (made < verb_lines) if verb_lines is not None else (w.size < verb_bytes):
        subject = draws.pick(core)
        target = draws.pick(core) if draws.below(4) else extra_tag()
        w.line(subject[:-1] + target)
        for _ in range(1 + draws.below(12)):
            w.line(template())
            made += 1
    w.line("&ENDVERBS")

    w.line("&QUALITIES")
    while w.size < size:
        w.line(draws.pick(core) if draws.below(2) else extra_tag())
        for _ in range(1 + draws.below(6)):
            w.line(word(draws, 2) + draws.pick(GENDERS) + " " + tags(draws.pick(core)))
    w.line("&ENDQUALITIES")
    w.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--mb", type=float, default=1.0, help="size in MB (10^6 bytes)")
    parser.add_argument("--types", type=int, default=1000, help="distinct type names")
    parser.add_argument("--verbs", type=int, help="this many verb lines, the rest nouns")
    parser.add_argument("--completion", choices=["mixed", "all", "none"], default="mixed",
                        help="which templates lack *sub or *obj: some, all or none")
    args = parser.parse_args()
    with open(args.output, "w", encoding="ascii", newline="\n") as out:
        settings = " ".join(f"{name}={value}" for name, value in sorted(vars(args).items())
                            if name != "output")
        make(Draws(args.seed), out, settings, int(args.mb * 1e6), args.types, args.verbs,
             args.completion)


if __name__ == "__main__":
    main()
