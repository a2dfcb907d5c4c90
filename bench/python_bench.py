"""Poems per second from Python with the bardolex package, on one thread and
on four sharing one poet, one poem() call at a time and in batches of
poems(); and the time a load takes. Says which targets are met: at least
150,000 poems a second from one thread, and four threads at least three
times one.

Usage: python3 bench/python_bench.py [--smoke] [POET_FILE]
(bench/python builds a Release wheel into a venv and runs this with it.)
"""

import argparse
import statistics
import sys
import threading
import time
from pathlib import Path

import bardolex

ONE_THREAD_TARGET = 150_000
FOUR_THREADS_TARGET = 3.0
BATCH = 1000


def load_time(data, rounds):
    """The median time of bardolex.load() on data, in seconds."""
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        poet = bardolex.load(data)
        times.append(time.perf_counter() - start)
        poet.close()
    return statistics.median(times)


def poems_per_second(poet, threads, seconds, batch):
    """Poems composed by `threads` threads in about `seconds`, per second:
    poem() calls when batch is 0, else poems() of that many seeds."""
    stop = threading.Event()
    made = [0] * threads
    ready = threading.Barrier(threads + 1)

    def work(index):
        seed = index << 24
        count = 0
        ready.wait()
        if batch:
            while not stop.is_set():
                poet.poems(range(seed, seed + batch))
                seed += batch
                count += batch
        else:
            poem = poet.poem
            while not stop.is_set():
                for _ in range(100):
                    poem(seed=seed)
                    seed += 1
                count += 100
        made[index] = count

    workers = [threading.Thread(target=work, args=(index,)) for index in range(threads)]
    for worker in workers:
        worker.start()
    ready.wait()
    start = time.perf_counter()
    time.sleep(seconds)
    stop.set()
    for worker in workers:
        worker.join()
    return sum(made) / (time.perf_counter() - start)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--smoke", action="store_true", help="a short run, only to see it works")
    bundled = Path(__file__).resolve().parent.parent / "poet.txt"
    parser.add_argument("poet_file", nargs="?", default=str(bundled))
    options = parser.parse_args()
    data = Path(options.poet_file).read_bytes()
    seconds = 0.2 if options.smoke else 2.0
    rounds = 20 if options.smoke else 500

    load = load_time(data, rounds)
    with bardolex.load(data) as poet:
        # Each measure twice, taking turns, and the better of each: a busy
        # machine slows one round, not the rates' ratio of one round.
        rates = {}
        for _ in range(1 if options.smoke else 2):
            for threads in (1, 4):
                for batch in (0, BATCH):
                    rate = poems_per_second(poet, threads, seconds, batch)
                    rates[threads, batch] = max(rates.get((threads, batch), 0), rate)

    python = sys.version.split()[0]
    print(f"bardolex {bardolex.__version__} for Python {python} on {options.poet_file}")
    print(f"  load                       {load * 1e6:9.1f} us")
    for batch, name in ((0, "poem()"), (BATCH, f"poems() of {BATCH}")):
        one, four = rates[1, batch], rates[4, batch]
        print(f"  {name + ',':<18} 1 thread  {one:9.0f} poems/s ({1e6 / one:.2f} us a poem)")
        print(f"  {name + ',':<18} 4 threads {four:9.0f} poems/s ({four / one:.2f} times 1 thread)")
    if options.smoke:
        print("smoke run: the targets are judged from a full run")
        return 0
    one = rates[1, 0]
    print(f"target: at least {ONE_THREAD_TARGET:,} poems/s from one thread with poem(): "
          f"{'met' if one >= ONE_THREAD_TARGET else 'not met'} ({one:,.0f})")
    for batch, name in ((0, "poem()"), (BATCH, "poems()")):
        ratio = rates[4, batch] / rates[1, batch]
        print(f"target: 4 threads at least {FOUR_THREADS_TARGET:g} times 1 thread with {name}: "
              f"{'met' if ratio >= FOUR_THREADS_TARGET else 'not met'} ({ratio:.2f})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
