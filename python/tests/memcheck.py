"""Every path of the extension a few times over, for valgrind (the python
check runs it under memcheck): loads that work and fail, poems and their
errors, batches, closing, threads, run and lint. Not a pytest module."""

import os
import tempfile
import threading
from pathlib import Path

import bardolex

SOURCE = Path(__file__).resolve().parents[2]
DATA = (SOURCE / "poet.txt").read_bytes()
SMALL = (SOURCE / "tests" / "fixtures" / "sweep-poem.txt").read_bytes()
NO_FIT = SMALL.replace(b"/person/thing/\n", b"/beast/beast/\n")

with tempfile.TemporaryDirectory() as folder:
    os.chdir(folder)
    Path("poet.txt").write_bytes(DATA)
    for seed in range(20):
        poet = bardolex.load(DATA)
        poem = poet.poem(seed=seed, lines=seed % 9 - 2, width=seed * 7 - 20)
        poem.text, repr(poem), bytes(poem), repr(poet)
        poet.poems(range(seed, seed + 5))
        with bardolex.load_file("poet.txt") as other:
            other.poem(seed=seed)
        poet.close()
        for call in (lambda: poet.poem(seed=1), lambda: poet.poems([1]),
                     lambda: bardolex.load(NO_FIT).poem(seed=seed),
                     lambda: bardolex.load(NO_FIT).poems([1, 2]),
                     lambda: bardolex.load(b"&NOUNS\n"),
                     lambda: bardolex.load_file("missing.txt"),
                     lambda: bardolex.load(SMALL).poem(seed=-1),
                     lambda: bardolex.load(SMALL).poem(lines="6")):
            try:
                call()
            except (bardolex.BardolexError, ValueError, TypeError):
                pass
        bardolex.run(["poet.txt", f"-S{seed}"])
        bardolex.run(["missing.txt"])
        bardolex.run(["?"])
        bardolex.lint(DATA[: seed * 100])
    shared = bardolex.load(DATA)

    def compose():
        # Closed under it at some point: the poems after that are refused.
        try:
            shared.poems(range(40))
            for seed in range(40):
                shared.poem(seed=seed)
        except ValueError:
            pass

    workers = [threading.Thread(target=compose) for _ in range(4)]
    for worker in workers:
        worker.start()
    shared.close()
    for worker in workers:
        worker.join()
