"""Threads sharing one poet, and memory over many loads."""

import threading

import pytest

import bardolex
from conftest import SOURCE, VOCABULARIES

SEEDS = range(0, 4000 * 7919, 7919)


def compose(poet, seeds, lines=6, width=60):
    return [poet.poem(seed=seed, lines=lines, width=width).data for seed in seeds]


def in_threads(count, work):
    """Runs work(index) in count threads started together; their results."""
    results = [None] * count
    start = threading.Barrier(count)

    def run(index):
        start.wait()
        results[index] = work(index)

    threads = [threading.Thread(target=run, args=(index,)) for index in range(count)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return results


@pytest.mark.parametrize("vocabulary", VOCABULARIES, ids=lambda path: path.name)
def test_eight_threads_sharing_a_poet_write_what_one_writes(vocabulary):
    poet = bardolex.load_file(vocabulary)
    alone = compose(poet, SEEDS)
    assert in_threads(8, lambda index: compose(poet, SEEDS)) == [alone] * 8
    batches = in_threads(8, lambda index: [poem.data for poem in poet.poems(SEEDS)])
    assert batches == [alone] * 8


def test_threads_compose_long_poems_in_parallel_with_other_work():
    # Every thread composes, with the GIL released, while the others run
    # Python code; each gets its own seeds' poems.
    poet = bardolex.load_file(VOCABULARIES[0])
    expected = [compose(poet, range(index, 40, 8), lines=300) for index in range(8)]
    got = in_threads(8, lambda index: compose(poet, range(index, 40, 8), lines=300))
    assert got == expected


def test_closing_while_other_threads_compose_lets_them_finish():
    poet = bardolex.load_file(VOCABULARIES[0])
    expected = compose(poet, range(200), lines=50)
    closing = threading.Event()

    def work(index):
        if index == 0:
            closing.wait()
            poet.close()
            return "closed"
        made = []
        try:
            for seed in range(200):
                made.append(poet.poem(seed=seed, lines=50).data)
                if seed == 20:
                    closing.set()
        except ValueError as error:
            assert str(error) == "this poet is closed"
        return made

    for made in in_threads(5, work)[1:]:
        assert made == expected[: len(made)]
    assert poet.closed


def test_a_thread_gone_to_other_work_after_a_poem_holds_up_no_one():
    # The thread that came back from a poem last is the hint the others
    # spin on; one that then waits elsewhere must cost them a spin at most.
    poet = bardolex.load_file(VOCABULARIES[0])
    expected = compose(poet, range(3000))
    waiting, done = threading.Event(), threading.Event()

    def poem_then_wait():
        poet.poem(seed=1)
        waiting.set()
        done.wait()

    other = threading.Thread(target=poem_then_wait)
    other.start()
    waiting.wait()
    try:
        assert compose(poet, range(3000)) == expected
        assert [poem.data for poem in poet.poems(range(3000))] == expected
    finally:
        done.set()
        other.join()


def resident_kilobytes():
    with open("/proc/self/statm") as statm:
        pages = int(statm.read().split()[1])
    import resource

    return pages * resource.getpagesize() // 1024


def test_loads_and_closes_by_the_hundred_thousand_do_not_grow_memory():
    data = (SOURCE / "poet.txt").read_bytes()
    bad = data.replace(b"&NOUNS", b"&NONES")

    def churn(times):
        for _ in range(times):
            poet = bardolex.load(data)
            poet.poem(seed=1)
            poet.close()
            try:
                bardolex.load(bad)
            except bardolex.BardolexError:
                pass

    churn(5000)
    before = resident_kilobytes()
    churn(100_000)
    grown = resident_kilobytes() - before
    assert grown < 2048, f"resident memory grew by {grown} kB"


def test_poets_left_to_the_garbage_collector_give_their_memory_back():
    data = (SOURCE / "poet.txt").read_bytes()
    for _ in range(2000):
        bardolex.load(data).poem(seed=3)
    before = resident_kilobytes()
    for _ in range(20_000):
        bardolex.load(data).poem(seed=3)
    assert resident_kilobytes() - before < 2048
