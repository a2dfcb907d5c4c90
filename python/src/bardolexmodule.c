/*
 * bardolex._bardolex: the C library's poets and poems as Python objects. The
 * package's Python modules give them their public names and take care of
 * converting arguments that are not on the poem's hot path.
 *
 * Built against the stable ABI of CPython 3.9, so that one wheel serves every
 * CPython from 3.9 on.
 */
#define PY_SSIZE_T_CLEAN
/* Must stand before Python.h, which reads it to leave out everything outside the stable ABI. Type
   objects are opaque from here on, so the code reaches them through functions and slots, never
   through fields such as tp_name. */
#define Py_LIMITED_API 0x03090000
#include <Python.h>
#include <bardolex/bardolex.h>
#include <stdatomic.h>
#include <stdint.h>
#include <string.h>
#include <time.h>

/* Set up once by the module's initialisation; the module cannot be loaded
 * twice in a process, so plain statics are enough. */
static PyTypeObject* PoetType;
static PyTypeObject* PoemType;
/* Called with the trimmed text and the raw bytes. The object it returns is raised under its own
   type, so the choice between the exception kinds is made in Python. */
static PyObject* ErrorFor; /* bardolex._errors._error_for */
/* The three keyword names, interned at initialisation so that parse_poem_arguments can recognise
   them by pointer alone. */
static PyObject* kSeed;
static PyObject* kLines;
static PyObject* kWidth;
static PyObject* JsonLoads; /* json.loads, for the library's documents */

/* ---- failures ---------------------------------------------------------- */

/* Raises BardolexError (or its MemoryError kind) for the command's `message`
 * bytes: str(e) is the text without its last line feeds, e.output the bytes
 * themselves. Takes and frees the message. */
static void raise_message(char* message) {
    const Py_ssize_t size = (Py_ssize_t)strlen(message);
    Py_ssize_t text_size = size;
    while (text_size > 0 && message[text_size - 1] == '\n') --text_size;
    /* Both objects are copies, so the message can be freed before either is checked. With
       "surrogateescape" a byte that is not UTF-8 becomes a lone surrogate (0xFF becomes U+DCFF),
       so the content of a message cannot make the decoding fail. */
    PyObject* output = PyBytes_FromStringAndSize(message, size);
    PyObject* text = PyUnicode_DecodeUTF8(message, text_size, "surrogateescape");
    bardolex_free(message);
    /* When a conversion or the call of ErrorFor fails, the exception it set is left pending and is
       what the caller sees. */
    if (output != NULL && text != NULL) {
        PyObject* error = PyObject_CallFunctionObjArgs(ErrorFor, text, output, NULL);
        if (error != NULL) {
            PyErr_SetObject((PyObject*)Py_TYPE(error), error);
            Py_DECREF(error);
        }
    }
    Py_XDECREF(output);
    Py_XDECREF(text);
}

/* Raises the Python exception for a result code other than BARDOLEX_OK. */
static void raise_result(int result, char* message) {
    /* An error that comes without a message falls through to the last branch and is raised as
       MemoryError: there is no text to build a BardolexError from. */
    if (result == BARDOLEX_ERROR && message != NULL) {
        raise_message(message);
    } else if (result == BARDOLEX_MISUSE) {
        bardolex_free(message);
        PyErr_SetString(PyExc_SystemError, "libbardolex was called without a required pointer");
    } else {
        bardolex_free(message);
        PyErr_NoMemory();
    }
}

/* ---- integer settings -------------------------------------------------- */

/* Reads an int (or an object with __index__) that must lie in [low, high].
 * Raises TypeError for another type, ValueError outside the range. */
static int read_integer(PyObject* value, const char* name, long long low, long long high,
                        long long* out) {
    /* Holds an owned reference in both accepted branches, so that one Py_DECREF on each way out is
       right whether the number is the argument itself or a new object from __index__. */
    PyObject* number;
    if (PyLong_Check(value)) {
        number = value;
        Py_INCREF(number);
    } else if (PyIndex_Check(value) && !PyFloat_Check(value)) {
        /* Plain floats have no __index__; the float test above also keeps out a float subclass
           that defines one. A bool passes the earlier test, since bool is a subclass of int, and
           reads as 0 or 1. */
        number = PyNumber_Index(value);
        if (number == NULL) return -1;
    } else {
        /* The type's name is fetched as an attribute because the stable ABI hides tp_name. If the
           lookup fails, its own exception stands in place of the TypeError. */
        PyObject* type_name = PyObject_GetAttrString((PyObject*)Py_TYPE(value), "__name__");
        if (type_name != NULL) {
            PyErr_Format(PyExc_TypeError, "%s must be an int, not %S", name, type_name);
            Py_DECREF(type_name);
        }
        return -1;
    }
    int overflow = 0;
    const long long read = PyLong_AsLongLongAndOverflow(number, &overflow);
    /* -1 is also a valid value, for a width say, so only a pending exception makes it a failure. A
       number too large for long long also returns -1, but sets `overflow` and no exception. */
    if (read == -1 && PyErr_Occurred()) {
        Py_DECREF(number);
        return -1;
    }
    /* Testing `overflow` first turns 2**70 into the same ValueError as 2**32 gets for a seed; the
       value in `read` means nothing then. */
    if (overflow != 0 || read < low || read > high) {
        /* The text of the range is chosen by `low` alone, which fits the two ranges that read_seed
           and read_int32 pass. A caller with a third range would need its own text here. */
        PyErr_Format(PyExc_ValueError, "%s must be in %s, not %R", name,
                     low == 0 ? "0..2**32-1" : "-2**31..2**31-1", number);
        Py_DECREF(number);
        return -1;
    }
    Py_DECREF(number);
    *out = read;
    return 0;
}

/* Writes *seed only on success, so a caller's default survives a failed read. read_int32 keeps the
   same rule. */
static int read_seed(PyObject* value, uint32_t* seed) {
    long long read;
    if (read_integer(value, "seed", 0, UINT32_MAX, &read) < 0) return -1;
    *seed = (uint32_t)read;
    return 0;
}

static int read_int32(PyObject* value, const char* name, int32_t* out) {
    long long read;
    if (read_integer(value, name, INT32_MIN, INT32_MAX, &read) < 0) return -1;
    *out = (int32_t)read;
    return 0;
}

/* The command's default seed: the current time in seconds, as its clock
 * gives it, cut to 32 bits. */
static uint32_t clock_seed(void) { return (uint32_t)time(NULL); }

/* ---- the GIL around the engine's calls ----------------------------------- */

/* A short poem takes less time than a sleeping thread takes to wake. So a
 * thread that comes back from composing while another holds the GIL would
 * sleep in the interpreter's wait for it, and the running threads would take
 * the GIL back again and again before the sleeper woke: threads sharing a
 * poet would compose one after the other, slower than one thread alone. A
 * thread coming back from the engine therefore first spins, for 10
 * microseconds at most, while another thread that came back from it has not
 * yet let the GIL go again. The holder is a hint only: PyEval_RestoreThread
 * still takes the GIL, and a stale hint (its thread went on to other work)
 * costs one spin, after which the spinner takes the hint over. */
static _Atomic(PyThreadState*) engine_holder;

static const int64_t kSpinNanoseconds = 10000;

/* A monotonic clock, since a deadline taken from the wall clock would move when the system time is
   set. The seconds are widened before the multiplication, which would overflow a 32-bit time_t
   after two seconds. */
static int64_t nanoseconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

/* Tells the processor that this is a waiting loop, which saves power and leaves more of the core
   to a sibling thread. On other architectures it does nothing and the loop simply polls. */
static void spin_pause(void) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}

/* Lets the GIL go for a call of the engine. */
static PyThreadState* let_gil_go(void) {
    /* The GIL goes first and the hint after it, so that a thread which sees the hint cleared and
       claims it does not find the GIL still held by this one. */
    PyThreadState* state = PyEval_SaveThread();
    PyThreadState* expected = state;
    /* Clears the hint only if it still names this thread. A spinner that ran out of time may have
       put itself there, and wiping its mark would send other spinners on to the GIL too early. */
    atomic_compare_exchange_strong(&engine_holder, &expected, NULL);
    return state;
}

/* Takes the GIL back after a call of the engine, spinning first as above. */
static void take_gil_back(PyThreadState* state) {
    /* 0 means that the clock has not been read yet. */
    int64_t deadline = 0;
    for (unsigned round = 0;; ++round) {
        PyThreadState* expected = NULL;
        /* The plain load comes first so that waiting threads only read the shared cache line; the
           exchange, which needs the line for writing, is tried once the hint looks free. The weak
           form may fail for no reason, which costs just one more round. */
        if (atomic_load_explicit(&engine_holder, memory_order_relaxed) == NULL &&
            atomic_compare_exchange_weak(&engine_holder, &expected, state)) {
            break;
        }
        /* The clock is read in rounds 0, 64, 128 and so on, because a reading costs far more than
           a pause. Round 0 sets the deadline, so a thread that finds the hint free at once reads
           no clock at all. */
        if (round % 64 == 0) {
            const int64_t now = nanoseconds();
            if (deadline == 0) {
                deadline = now + kSpinNanoseconds;
            } else if (now > deadline) {
                /* Stored without a comparison: the old holder is overwritten, and its own later
                   exchange in let_gil_go then fails and leaves this mark alone. */
                atomic_store(&engine_holder, state);
                break;
            }
        }
        spin_pause();
    }
    /* Reached with the hint naming this thread, whether it was claimed or taken over. Python
       objects may be touched only after this call returns. */
    PyEval_RestoreThread(state);
}

/* ---- Poem -------------------------------------------------------------- */

typedef struct {
    PyObject ob_base; /* PyObject_HEAD */
    /* Set by Poem_wrap and never replaced. A poem that Python code can reach has it non-null, so
       the getters use it without a check. */
    PyObject* data;   /* bytes */
    /* Null until Poem_text fills it; from then on the poem keeps this one object and hands out
       references to it. */
    PyObject* text;   /* str, decoded when first asked for */
    uint32_t seed;
    int32_t lines;
    int32_t width;
} Poem;

static void Poem_dealloc(PyObject* self) {
    Poem* poem = (Poem*)self;
    /* An instance of a heap type owns a reference to its type. The type is read before the memory
       goes and released last, as dropping it earlier could free the type while its instance still
       exists. */
    PyTypeObject* type = Py_TYPE(self);
    /* Either field may be null: `text` if it was never asked for, `data` if Poem_wrap failed to
       make the bytes. */
    Py_XDECREF(poem->data);
    Py_XDECREF(poem->text);
    PyObject_Free(self);
    Py_DECREF(type);
}

/* Without this slot the type would inherit object's constructor, and Python code could make a Poem
   whose `data` is null, which the getters would then dereference. */
static PyObject* Poem_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    (void)type;
    (void)args;
    (void)kwargs;
    PyErr_SetString(PyExc_TypeError, "poems come from Poet.poem()");
    return NULL;
}

static PyObject* Poem_text(PyObject* self, void* closure) {
    (void)closure;
    Poem* poem = (Poem*)self;
    if (poem->text == NULL) {
        /* Decoded on first use, so a poem read only as bytes never pays for it. A failure leaves
           the field null, and the next access tries again. */
        poem->text = PyUnicode_DecodeUTF8(PyBytes_AsString(poem->data), PyBytes_Size(poem->data),
                                          "surrogateescape");
        if (poem->text == NULL) return NULL;
    }
    /* One reference stays with the poem as the cache and one goes to the caller. */
    Py_INCREF(poem->text);
    return poem->text;
}

static PyObject* Poem_str(PyObject* self) { return Poem_text(self, NULL); }

static PyObject* Poem_data(PyObject* self, void* closure) {
    (void)closure;
    Poem* poem = (Poem*)self;
    Py_INCREF(poem->data);
    return poem->data;
}

/* Asked of the library on each access instead of being stored, so it cannot drift from `seed`. The
   repr does the same. */
static PyObject* Poem_number(PyObject* self, void* closure) {
    (void)closure;
    return PyLong_FromUnsignedLong(bardolex_number(((Poem*)self)->seed));
}

static PyObject* Poem_seed(PyObject* self, void* closure) {
    (void)closure;
    return PyLong_FromUnsignedLong(((Poem*)self)->seed);
}

static PyObject* Poem_lines(PyObject* self, void* closure) {
    (void)closure;
    return PyLong_FromLong(((Poem*)self)->lines);
}

static PyObject* Poem_width(PyObject* self, void* closure) {
    (void)closure;
    return PyLong_FromLong(((Poem*)self)->width);
}

static PyObject* Poem_bytes(PyObject* self, PyObject* unused) {
    (void)unused;
    return Poem_data(self, NULL);
}

/* Says which poem this is and how it starts: its first line, cut short. */
static PyObject* Poem_repr(PyObject* self) {
    Poem* poem = (Poem*)self;
    PyObject* text = Poem_text(self, NULL);
    if (text == NULL) return NULL;
    /* -1 means that there is no line feed, -2 that the search failed with an exception set; the
       two must be told apart before `end` is used as a length. */
    Py_ssize_t end = PyUnicode_FindChar(text, '\n', 0, PyUnicode_GetLength(text), 1);
    if (end == -2) {
        Py_DECREF(text);
        return NULL;
    }
    /* Decided before `end` is clamped, while -1 still says that there was no line feed. "abc\n"
       gives end 3 and dots, since something follows the first line; 40 characters without a line
       feed give no dots, 41 do. */
    const int cut = end != -1 || PyUnicode_GetLength(text) > 40;
    if (end == -1) end = PyUnicode_GetLength(text);
    if (end > 40) end = 40;
    /* Counts characters, not bytes, so the cut cannot split a multi-byte one. The %R below then
       quotes the piece and escapes the lone surrogates that stand for undecodable bytes. */
    PyObject* start = PyUnicode_Substring(text, 0, end);
    Py_DECREF(text);
    if (start == NULL) return NULL;
    PyObject* repr =
        PyUnicode_FromFormat("<bardolex.Poem number=%lu lines=%ld width=%ld %R%s>",
                             (unsigned long)bardolex_number(poem->seed), (long)poem->lines,
                             (long)poem->width, start, cut ? "..." : "");
    Py_DECREF(start);
    return repr;
}

/* Every setter is null, which makes the attributes read-only: a poem does not change after
   Poem_wrap, apart from filling its text cache. */
static PyGetSetDef Poem_getset[] = {
    {"number", Poem_number, NULL,
     "The number the command's header line shows, which brings this poem back as the seed.", NULL},
    {"data", Poem_data, NULL,
     "The poem's bytes: exactly what the command writes between its header line and the "
     "closing blank line.",
     NULL},
    {"text", Poem_text, NULL,
     "The poem as str: data decoded as UTF-8 with \"surrogateescape\", so any byte survives "
     "(text.encode(\"utf-8\", \"surrogateescape\") == data).",
     NULL},
    {"seed", Poem_seed, NULL, "The seed the poem was composed with.", NULL},
    {"lines", Poem_lines, NULL, "The line count asked for (the command's -L).", NULL},
    {"width", Poem_width, NULL, "The line width asked for (the command's -W).", NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

/* bytes() has no type slot of its own; the interpreter looks for a method of this name. */
static PyMethodDef Poem_methods[] = {
    {"__bytes__", Poem_bytes, METH_NOARGS, "The poem's bytes, as data."},
    {NULL, NULL, 0, NULL},
};

static PyType_Slot Poem_slots[] = {
    {Py_tp_doc,
     "One poem, as Poet.poem() composed it: str(poem) is its text, bytes(poem) its bytes."},
    {Py_tp_new, Poem_new},
    {Py_tp_dealloc, Poem_dealloc},
    {Py_tp_repr, Poem_repr},
    {Py_tp_str, Poem_str},
    {Py_tp_getset, Poem_getset},
    {Py_tp_methods, Poem_methods},
    {0, NULL},
};

/* Without Py_TPFLAGS_BASETYPE the type cannot be subclassed, so the casts to Poem* rest on one
   known layout. It does not take part in cycle collection either. */
static PyType_Spec Poem_definition = {
    "bardolex.Poem", sizeof(Poem), 0, Py_TPFLAGS_DEFAULT, Poem_slots,
};

/* ---- Poet -------------------------------------------------------------- */

/* A loaded vocabulary. poem() composes without the GIL, so close() may come
 * while other threads still compose from the poet: it then only marks the
 * poet closed, and the last poem to finish gives the library's poet back. */
typedef struct {
    PyObject ob_base;     /* PyObject_HEAD */
    /* Stays valid while `composing` is above 0, even after close(). Once the poet is closed and
       nothing composes, it is null. */
    bardolex_poet* poet;  /* NULL once given back */
    PyObject* source;     /* str: where the vocabulary came from, for repr() */
    Py_ssize_t composing; /* poems being composed now; changed under the GIL */
    /* Set by close() and never cleared. It stops new calls at once, while those already running
       carry on with the pointer they took. */
    int closed;
} Poet;

/* The field is cleared before the library's poet is closed, so a second close() or a deallocation
   after close() hands over null, not a pointer already given back. */
static void Poet_release(Poet* poet) {
    bardolex_poet* held = poet->poet;
    poet->poet = NULL;
    bardolex_close(held);
}

static void Poet_dealloc(PyObject* self) {
    Poet* poet = (Poet*)self;
    PyTypeObject* type = Py_TYPE(self);
    /* No call can be composing here, since a running method holds a reference to its poet. A poet
       dropped without close() gives its vocabulary back at this point. */
    Poet_release(poet);
    Py_XDECREF(poet->source);
    PyObject_Free(self);
    Py_DECREF(type);
}

static PyObject* Poet_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    (void)type;
    (void)args;
    (void)kwargs;
    PyErr_SetString(PyExc_TypeError, "poets come from bardolex.load() or bardolex.load_file()");
    return NULL;
}

/* Wraps a loaded poet; gives it back when Python cannot take it. */
static PyObject* Poet_wrap(bardolex_poet* loaded, PyObject* source) {
    /* PyObject_New sets only the object header. The four fields below hold garbage until they are
       assigned, so nothing may drop the new object before then. */
    Poet* poet = PyObject_New(Poet, PoetType);
    if (poet == NULL) {
        bardolex_close(loaded);
        return NULL;
    }
    poet->poet = loaded;
    poet->source = source;
    /* `source` is borrowed from the caller's argument tuple, and the poet outlives that call. */
    Py_INCREF(source);
    poet->composing = 0;
    poet->closed = 0;
    return (PyObject*)poet;
}

/* A new Poem holding `length` bytes at `text`, which it frees. */
static PyObject* Poem_wrap(char* text, size_t length, uint32_t seed, int32_t lines, int32_t width) {
    Poem* poem = PyObject_New(Poem, PoemType);
    if (poem == NULL) {
        bardolex_free(text);
        return NULL;
    }
    /* The bytes object takes its own copy, so the library's buffer can be freed at once whether or
       not the copy succeeded. In every case the caller's `text` is gone after this function. */
    poem->data = PyBytes_FromStringAndSize(text, (Py_ssize_t)length);
    bardolex_free(text);
    poem->text = NULL;
    poem->seed = seed;
    poem->lines = lines;
    poem->width = width;
    /* Checked only after the other fields are set, because dropping the half-made poem runs
       Poem_dealloc, which reads both `data` and `text`. */
    if (poem->data == NULL) {
        Py_DECREF(poem);
        return NULL;
    }
    return (PyObject*)poem;
}

/* The keyword arguments of poem(): names are compared by identity first, as
 * the interpreter interns those written in a call. */
static int parse_poem_arguments(const char* name, PyObject* args, PyObject* kwargs, uint32_t* seed,
                                int* have_seed, int32_t* lines, int32_t* width) {
    if (PyTuple_Size(args) != 0) {
        PyErr_Format(PyExc_TypeError,
                     "%s() takes keyword arguments only: seed=, lines=, width=", name);
        return -1;
    }
    /* Returning here leaves the outputs as the caller set them, which is how the defaults of
       poem() and explain() come through. The same holds for each keyword that is not given. */
    if (kwargs == NULL) return 0;
    Py_ssize_t position = 0;
    PyObject* key;
    PyObject* value;
    /* Key and value are borrowed from the dict, so nothing is released on the ways out of the
       loop. */
    while (PyDict_Next(kwargs, &position, &key, &value)) {
        int which = key == kSeed ? 0 : key == kLines ? 1 : key == kWidth ? 2 : -1;
        /* Needed for names built at run time, as in poem(**{"se" + "ed": 5}), which may be equal
           to an interned name without being the same object. A key that is not a str stays at -1. */
        if (which < 0 && PyUnicode_Check(key)) {
            which = PyUnicode_Compare(key, kSeed) == 0    ? 0
                    : PyUnicode_Compare(key, kLines) == 0 ? 1
                    : PyUnicode_Compare(key, kWidth) == 0 ? 2
                                                          : -1;
        }
        switch (which) {
            case 0:
                /* None for the seed counts as not given, so *have_seed stays 0 and the clock
                   decides. `lines` and `width` have no such case: None there is a TypeError from
                   read_integer. */
                if (value == Py_None) break;
                if (read_seed(value, seed) < 0) return -1;
                *have_seed = 1;
                break;
            case 1:
                if (read_int32(value, "lines", lines) < 0) return -1;
                break;
            case 2:
                if (read_int32(value, "width", width) < 0) return -1;
                break;
            default:
                PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument %R", name,
                             key);
                return -1;
        }
    }
    return 0;
}

static PyObject* Poet_poem(PyObject* self, PyObject* args, PyObject* kwargs) {
    Poet* poet = (Poet*)self;
    uint32_t seed = 0;
    int have_seed = 0;
    int32_t lines = 6;
    int32_t width = 60;
    if (parse_poem_arguments("poem", args, kwargs, &seed, &have_seed, &lines, &width) < 0) {
        return NULL;
    }
    /* Tested after the arguments are read, because an argument's __index__ can run Python code
       that closes this very poet. From here to the increment of `composing` the GIL is held and no
       Python code runs. */
    if (poet->closed) {
        PyErr_SetString(PyExc_ValueError, "this poet is closed");
        return NULL;
    }
    /* A flag of its own is needed because 0 is a valid seed and cannot also mean that none was
       given. */
    if (!have_seed) seed = clock_seed();

    char* text = NULL;
    size_t length = 0;
    char* message = NULL;
    int result;
    /* The pointer is taken and the poem counted while the GIL is still held. Counted later, a
       close() in another thread could find `composing` at 0 and free the vocabulary under the
       engine. */
    const bardolex_poet* shared = poet->poet;
    ++poet->composing;
    PyThreadState* unlocked = let_gil_go();
    result = bardolex_compose(shared, seed, lines, width, &text, &length, &message);
    take_gil_back(unlocked);
    /* Runs under the GIL again, so the count needs no atomics. With two poems in flight and
       close() called, the first to return takes the count from 2 to 1 and leaves the poet alone;
       the second reaches 0 and releases it. */
    if (--poet->composing == 0 && poet->closed) Poet_release(poet);

    if (result != BARDOLEX_OK) {
        raise_result(result, message);
        return NULL;
    }
    /* The buffer passes to Poem_wrap, which frees it even when it fails, so there is nothing to
       clean up here. */
    return Poem_wrap(text, length, seed, lines, width);
}

/* A JSON document the library gave out, parsed, and given back. */
static PyObject* parsed_document(char* json, size_t length) {
    /* Decoded in the same way as a poem's text, so a vocabulary with bytes outside UTF-8 still
       gives a document that json.loads can take. */
    PyObject* text = PyUnicode_DecodeUTF8(json, (Py_ssize_t)length, "surrogateescape");
    bardolex_free(json);
    if (text == NULL) return NULL;
    /* A null from the call carries its exception and is passed straight on. */
    PyObject* document = PyObject_CallFunctionObjArgs(JsonLoads, text, NULL);
    Py_DECREF(text);
    return document;
}

/* bardolex_explain() and bardolex_stats(), which give a document. */
typedef int (*DocumentCall)(const bardolex_poet*, uint32_t, int32_t, int32_t, char**, size_t*,
                            char**);

/* The document of `call` for the poet, composed with the GIL released, as a
 * dict; raises as poem() does. */
static PyObject* poet_document(Poet* poet, DocumentCall call, uint32_t number, int32_t lines,
                               int32_t width) {
    /* Both callers have finished reading their arguments by now, which matters for the same reason
       as in Poet_poem: no Python code may run between this test and the increment of `composing`. */
    if (poet->closed) {
        PyErr_SetString(PyExc_ValueError, "this poet is closed");
        return NULL;
    }
    char* json = NULL;
    size_t length = 0;
    char* message = NULL;
    const bardolex_poet* shared = poet->poet;
    ++poet->composing;
    PyThreadState* unlocked = let_gil_go();
    /* `number` is a seed when `call` is bardolex_explain and a count of poems when it is
       bardolex_stats; the shared signature lets one function do the locking for both. */
    const int result = call(shared, number, lines, width, &json, &length, &message);
    take_gil_back(unlocked);
    if (--poet->composing == 0 && poet->closed) Poet_release(poet);
    if (result != BARDOLEX_OK) {
        raise_result(result, message);
        return NULL;
    }
    return parsed_document(json, length);
}

/* explain(*, seed=None, lines=6, width=60): the poem's lines and where each
 * comes from, as a dict. */
static PyObject* Poet_explain(PyObject* self, PyObject* args, PyObject* kwargs) {
    uint32_t seed = 0;
    int have_seed = 0;
    int32_t lines = 6;
    int32_t width = 60;
    if (parse_poem_arguments("explain", args, kwargs, &seed, &have_seed, &lines, &width) < 0) {
        return NULL;
    }
    if (!have_seed) seed = clock_seed();
    return poet_document((Poet*)self, bardolex_explain, seed, lines, width);
}

/* stats(*, samples=10000, lines=6, width=60): the figures of a sample of
 * poems, as bardolex-lint --stats gives them, as a dict. */
static PyObject* Poet_stats(PyObject* self, PyObject* args, PyObject* kwargs) {
    PyObject* samples_object = NULL;
    PyObject* lines_object = NULL;
    PyObject* width_object = NULL;
    static char* keywords[] = {"samples", "lines", "width", NULL};
    /* The settings are taken as plain objects and converted below, since the format's own unsigned
       conversion does not check for overflow. The "$" makes them keyword-only, and one not given
       leaves its pointer null. */
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|$OOO:stats", keywords, &samples_object,
                                     &lines_object, &width_object)) {
        return NULL;
    }
    uint32_t samples = 10000;
    int32_t lines = 6;
    int32_t width = 60;
    if (samples_object != NULL && read_seed(samples_object, &samples) < 0) return NULL;
    if (lines_object != NULL && read_int32(lines_object, "lines", &lines) < 0) return NULL;
    if (width_object != NULL && read_int32(width_object, "width", &width) < 0) return NULL;
    return poet_document((Poet*)self, bardolex_stats, samples, lines, width);
}

/* poems(seeds, *, lines=6, width=60): many poems in one release of the GIL. */
static PyObject* Poet_poems(PyObject* self, PyObject* args, PyObject* kwargs) {
    Poet* poet = (Poet*)self;
    PyObject* seeds_object;
    PyObject* lines_object = NULL;
    PyObject* width_object = NULL;
    static char* keywords[] = {"seeds", "lines", "width", NULL};
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|$OO:poems", keywords, &seeds_object,
                                     &lines_object, &width_object)) {
        return NULL;
    }
    int32_t lines = 6;
    int32_t width = 60;
    if (lines_object != NULL && read_int32(lines_object, "lines", &lines) < 0) return NULL;
    if (width_object != NULL && read_int32(width_object, "width", &width) < 0) return NULL;

    /* A private list made from any iterable, generators included. It fixes the count and keeps
       each seed alive, even if the caller's own list changes during the conversion. */
    PyObject* sequence = PySequence_List(seeds_object);
    if (sequence == NULL) return NULL;
    const Py_ssize_t count = PyList_Size(sequence);
    /* An empty iterable still asks for one element, so a null result can only mean that memory ran
       out. With no seeds both loops are skipped and an empty list is returned. */
    uint32_t* seeds = PyMem_Malloc(sizeof(uint32_t) * (size_t)(count > 0 ? count : 1));
    /* Zeroed because the clean-up at `done` walks all `count` entries, also when composing stopped
       early or never began. */
    char** texts = PyMem_Calloc((size_t)(count > 0 ? count : 1), sizeof(char*));
    size_t* lengths = PyMem_Calloc((size_t)(count > 0 ? count : 1), sizeof(size_t));
    PyObject* result = NULL;
    if (seeds == NULL || texts == NULL || lengths == NULL) {
        PyErr_NoMemory();
        goto done;
    }
    /* All seeds are converted before the GIL is released, as no Python object may be touched
       without it. A bad seed at the end of the list therefore fails before any poem is composed. */
    for (Py_ssize_t i = 0; i < count; ++i) {
        if (read_seed(PyList_GetItem(sequence, i), &seeds[i]) < 0) goto done;
    }
    if (poet->closed) {
        PyErr_SetString(PyExc_ValueError, "this poet is closed");
        goto done;
    }

    /* The jumps to `done` above skip these declarations, so the clean-up must not read them. */
    int failure = BARDOLEX_OK;
    char* message = NULL;
    const bardolex_poet* shared = poet->poet;
    ++poet->composing;
    PyThreadState* unlocked = let_gil_go();
    /* Stops at the first failure, leaving `message` as that call set it. The poems composed before
       it stay in `texts` and are freed at `done`: the caller gets all the poems or none. */
    for (Py_ssize_t i = 0; i < count && failure == BARDOLEX_OK; ++i) {
        failure =
            bardolex_compose(shared, seeds[i], lines, width, &texts[i], &lengths[i], &message);
    }
    take_gil_back(unlocked);
    if (--poet->composing == 0 && poet->closed) Poet_release(poet);
    if (failure != BARDOLEX_OK) {
        raise_result(failure, message);
        goto done;
    }

    result = PyList_New(count);
    if (result == NULL) goto done;
    for (Py_ssize_t i = 0; i < count; ++i) {
        PyObject* poem = Poem_wrap(texts[i], lengths[i], seeds[i], lines, width);
        /* Cleared before `poem` is tested: Poem_wrap has freed this text even if it failed, and
           `done` would otherwise free it a second time. */
        texts[i] = NULL;
        if (poem == NULL) {
            /* Drops the partly filled list along with the poems already in it, and leaves `result`
               null for the return. */
            Py_CLEAR(result);
            goto done;
        }
        /* Takes over the reference to `poem`, so it is not released here. */
        PyList_SetItem(result, i, poem);
    }

done:
    /* Null when its allocation failed. After a success each entry has been cleared, so the loop
       then has no poem left to free. */
    if (texts != NULL) {
        for (Py_ssize_t i = 0; i < count; ++i) bardolex_free(texts[i]);
    }
    PyMem_Free(seeds);
    PyMem_Free(texts);
    PyMem_Free(lengths);
    Py_DECREF(sequence);
    return result;
}

static PyObject* Poet_close(PyObject* self, PyObject* unused) {
    (void)unused;
    Poet* poet = (Poet*)self;
    /* Set before the count is looked at. If poems are still being composed, the release is left to
       the last of them, and close() returns without waiting. */
    poet->closed = 1;
    if (poet->composing == 0) Poet_release(poet);
    Py_RETURN_NONE;
}

static PyObject* Poet_enter(PyObject* self, PyObject* unused) {
    (void)unused;
    Poet* poet = (Poet*)self;
    /* A closed poet cannot be reopened, so entering it fails here and not at the first poem inside
       the block. */
    if (poet->closed) {
        PyErr_SetString(PyExc_ValueError, "this poet is closed");
        return NULL;
    }
    Py_INCREF(self);
    return self;
}

/* Returns the None of Poet_close, which is false, so an exception raised inside the `with` block
   goes on to the caller. */
static PyObject* Poet_exit(PyObject* self, PyObject* args) {
    (void)args;
    return Poet_close(self, NULL);
}

static PyObject* Poet_closed(PyObject* self, void* closure) {
    (void)closure;
    return PyBool_FromLong(((Poet*)self)->closed);
}

/* Works on a closed poet too: `source` belongs to the Python object and outlives the library's
   poet. */
static PyObject* Poet_repr(PyObject* self) {
    Poet* poet = (Poet*)self;
    return PyUnicode_FromFormat("<bardolex.Poet loaded from %U%s>", poet->source,
                                poet->closed ? ", closed" : "");
}

/* The keyword functions take three arguments, not the two of PyCFunction. The cast through void
   (*)(void) keeps the compiler quiet about that, and METH_KEYWORDS makes the interpreter call them
   with all three. The first line of a docstring, up to "--", becomes the signature that inspect
   and help() show. */
static PyMethodDef Poet_methods[] = {
    {"poem", (PyCFunction)(void (*)(void))Poet_poem, METH_VARARGS | METH_KEYWORDS,
     "poem($self, /, *, seed=None, lines=6, width=60)\n--\n\n"
     "Composes one poem: exactly what `bardolex FILE -SSEED -LLINES -WWIDTH`\n"
     "writes for this vocabulary between its header line and the closing blank\n"
     "line.\n\n"
     "seed is 0..2**32-1, by default the current time in seconds as the command\n"
     "takes it; lines and width are 32-bit signed ints. lines of 0 or less give\n"
     "the empty poem, a negative width breaks no line.\n\n"
     "Raises BardolexError where the command writes a message instead of a poem\n"
     "(\"Couldnt find nouns to fit any verb\"), ValueError for a setting out of\n"
     "range or a closed poet, TypeError for a setting that is not an int.\n"
     "The GIL is released while the poem is composed: threads sharing one poet\n"
     "compose in parallel."},
    {"poems", (PyCFunction)(void (*)(void))Poet_poems, METH_VARARGS | METH_KEYWORDS,
     "poems($self, seeds, *, lines=6, width=60)\n--\n\n"
     "Composes a poem for each seed of seeds (an iterable of ints, such as a\n"
     "range), in order: the list of what poem(seed=SEED, lines=lines,\n"
     "width=width) gives for each, composed in one release of the GIL, which\n"
     "makes many short poems from several threads cheaper than poem() calls.\n"
     "Raises as poem() does, for the first seed that fails."},
    {"explain", (PyCFunction)(void (*)(void))Poet_explain, METH_VARARGS | METH_KEYWORDS,
     "explain($self, /, *, seed=None, lines=6, width=60)\n--\n\n"
     "The poem that poem() composes, cut into the lines the composer wrote, each\n"
     "with the lines of the vocabulary that made it: a dict\n"
     "{'number': N, 'seed': S, 'lines': [{'text': TEXT, 'entries': [...]}, ...]},\n"
     "each entry {'kind': KIND, 'line': L} with L counted from 1 as bardolex-lint\n"
     "counts, KIND one of 'template', 'header', 'exclamation', 'subject', 'object',\n"
     "'quality' and 'qualityHeader'. The TEXTs joined are the poem's text.\n"
     "Raises as poem() does."},
    {"stats", (PyCFunction)(void (*)(void))Poet_stats, METH_VARARGS | METH_KEYWORDS,
     "stats($self, /, *, samples=10000, lines=6, width=60)\n--\n\n"
     "Composes `samples` poems (seeds 1 to samples) and measures them as\n"
     "`bardolex-lint --stats` does: a dict of samples, distinctLines,\n"
     "distinctPoems, never (every entry no poem used, with its line, kind and\n"
     "reason, 'rules' or 'rare') and repeats. Raises as poem() does."},
    {"close", Poet_close, METH_NOARGS,
     "close($self, /)\n--\n\n"
     "Gives the vocabulary's memory back; later poem() calls raise ValueError.\n"
     "Closing twice does nothing, and poems being composed in other threads\n"
     "finish first. A `with` block closes the poet at its end."},
    {"__enter__", Poet_enter, METH_NOARGS, "__enter__($self, /)\n--\n\nThe poet itself."},
    {"__exit__", Poet_exit, METH_VARARGS, "__exit__($self, /, *exc_info)\n--\n\nCloses the poet."},
    {NULL, NULL, 0, NULL},
};

static PyGetSetDef Poet_getset[] = {
    {"closed", Poet_closed, NULL, "True once close() has been called.", NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

static PyType_Slot Poet_slots[] = {
    {Py_tp_doc,
     "A loaded vocabulary, from bardolex.load() or bardolex.load_file(): compose\n"
     "as many poems from it as you like, from as many threads as you like."},
    {Py_tp_new, Poet_new},
    {Py_tp_dealloc, Poet_dealloc},
    {Py_tp_repr, Poet_repr},
    {Py_tp_methods, Poet_methods},
    {Py_tp_getset, Poet_getset},
    {0, NULL},
};

/* Not open to subclasses, for the same reason as Poem: Poet_wrap makes every instance and the
   methods cast to its exact layout. */
static PyType_Spec Poet_definition = {
    "bardolex.Poet", sizeof(Poet), 0, Py_TPFLAGS_DEFAULT, Poet_slots,
};

/* ---- module functions -------------------------------------------------- */

/* load(text: bytes, source: str) -> Poet */
static PyObject* module_load(PyObject* module, PyObject* args) {
    (void)module;
    const char* text;
    Py_ssize_t length;
    PyObject* source;
    /* `text` points into the caller's object, which the argument tuple keeps alive through the
       unlocked call. The "y#" format refuses mutable buffers such as bytearray, so no other thread
       can change the bytes meanwhile. */
    if (!PyArg_ParseTuple(args, "y#U:load", &text, &length, &source)) return NULL;
    bardolex_poet* loaded = NULL;
    char* message = NULL;
    int result;
    PyThreadState* unlocked = let_gil_go();
    result = bardolex_load(text, (size_t)length, &loaded, &message);
    take_gil_back(unlocked);
    if (result != BARDOLEX_OK) {
        raise_result(result, message);
        return NULL;
    }
    return Poet_wrap(loaded, source);
}

/* load_file(path: bytes, source: str) -> Poet */
static PyObject* module_load_file(PyObject* module, PyObject* args) {
    (void)module;
    const char* path;
    PyObject* source;
    /* The plain "y" format raises ValueError for a path with a NUL inside, which a C string would
       silently cut short. */
    if (!PyArg_ParseTuple(args, "yU:load_file", &path, &source)) return NULL;
    bardolex_poet* loaded = NULL;
    char* message = NULL;
    int result;
    PyThreadState* unlocked = let_gil_go();
    result = bardolex_load_file(path, &loaded, &message);
    take_gil_back(unlocked);
    if (result != BARDOLEX_OK) {
        raise_result(result, message);
        return NULL;
    }
    return Poet_wrap(loaded, source);
}

static PyObject* module_number(PyObject* module, PyObject* seed_object) {
    (void)module;
    uint32_t seed;
    if (read_seed(seed_object, &seed) < 0) return NULL;
    return PyLong_FromUnsignedLong(bardolex_number(seed));
}

/* Turns a status and what a command printed into (status, bytes), freeing
 * the printed bytes; status -1 means the library could not allocate them. */
static PyObject* printed_result(int status, char* printed, size_t length) {
    /* A negative status or a null buffer is reported as MemoryError; any other status goes to
       Python as a value, so a command that fails is a result here and not an exception. */
    if (status < 0 || printed == NULL) {
        bardolex_free(printed);
        return PyErr_NoMemory();
    }
    PyObject* result = Py_BuildValue("(iy#)", status, printed, (Py_ssize_t)length);
    bardolex_free(printed);
    return result;
}

/* run(argv: tuple of bytes) -> (status, output); argv[0] is the command's name. */
static PyObject* module_run(PyObject* module, PyObject* argv_tuple) {
    (void)module;
    /* A tuple cannot change while the GIL is released and holds its items, so the pointers
       gathered below stay valid through the call. A list would promise neither. */
    if (!PyTuple_Check(argv_tuple)) {
        PyErr_SetString(PyExc_TypeError, "run() takes a tuple of bytes");
        return NULL;
    }
    const Py_ssize_t count = PyTuple_Size(argv_tuple);
    /* The count is passed on as an int, and this bound leaves room for the null at the end of the
       array. */
    if (count > INT32_MAX - 1) {
        PyErr_SetString(PyExc_ValueError, "too many arguments");
        return NULL;
    }
    const char** argv = PyMem_Malloc(sizeof(const char*) * (size_t)(count + 1));
    if (argv == NULL) return PyErr_NoMemory();
    for (Py_ssize_t i = 0; i < count; ++i) {
        PyObject* argument = PyTuple_GetItem(argv_tuple, i);
        char* bytes;
        Py_ssize_t size;
        if (argument == NULL || PyBytes_AsStringAndSize(argument, &bytes, &size) < 0) {
            PyMem_Free(argv);
            return NULL;
        }
        /* Given a size pointer, PyBytes_AsStringAndSize accepts NULs inside the bytes, so they are
           looked for here: b"a\0b" has size 3 but strlen 1, and the command would see only "a". */
        if ((size_t)size != strlen(bytes)) {
            PyMem_Free(argv);
            PyErr_SetString(PyExc_ValueError, "embedded null byte");
            return NULL;
        }
        argv[i] = bytes;
    }
    argv[count] = NULL;
    char* output = NULL;
    size_t length = 0;
    int status;
    PyThreadState* unlocked = let_gil_go();
    status = bardolex_run((int)count, argv, &output, &length);
    take_gil_back(unlocked);
    /* Waits until the GIL is back, because PyMem_Free must not be called without it. */
    PyMem_Free(argv);
    return printed_result(status, output, length);
}

/* lint(text: bytes, name: bytes, json: bool) -> (status, report) */
static PyObject* module_lint(PyObject* module, PyObject* args) {
    (void)module;
    const char* text;
    Py_ssize_t length;
    const char* name;
    int json;
    /* The "p" takes the truth of any object, so `json` is 0 or 1. The text may hold NUL bytes, as
       its length travels with it; the name may not. */
    if (!PyArg_ParseTuple(args, "y#yp:lint", &text, &length, &name, &json)) return NULL;
    char* report = NULL;
    size_t report_length = 0;
    int status;
    PyThreadState* unlocked = let_gil_go();
    status = json ? bardolex_lint_json(text, (size_t)length, name, &report, &report_length)
                  : bardolex_lint(text, (size_t)length, name, &report, &report_length);
    take_gil_back(unlocked);
    return printed_result(status, report, report_length);
}

static PyMethodDef module_methods[] = {
    {"load", module_load, METH_VARARGS, "load(text, source, /)\n--\n\nLoads a poet from bytes."},
    {"load_file", module_load_file, METH_VARARGS,
     "load_file(path, source, /)\n--\n\nLoads a poet from a file, its path in bytes."},
    {"number", module_number, METH_O,
     "number(seed, /)\n--\n\n"
     "The number the command's header shows for seed (0..2**32-1): the seed with\n"
     "its top bit cleared, which brings the same poem back as the seed."},
    {"run", module_run, METH_O, "run(argv, /)\n--\n\nRuns the command on a tuple of bytes."},
    {"lint", module_lint, METH_VARARGS,
     "lint(text, name, json, /)\n--\n\nLints bytes as bardolex-lint NAME, or with --format=json."},
    {NULL, NULL, 0, NULL},
};

/* The size of -1 declares that the module keeps its state in globals, here the statics at the top,
   and so does not support subinterpreters. */
static struct PyModuleDef module_definition = {
    PyModuleDef_HEAD_INIT,
    "bardolex._bardolex",
    "The C library's poets and poems; use them through the bardolex package.",
    -1,
    module_methods,
    NULL,
    NULL,
    NULL,
    NULL,
};

/* Each step returns null with the failing call's exception pending, which the import then raises.
   The module is created last, so no function of it can run before the statics that it uses are
   set. */
PyMODINIT_FUNC PyInit__bardolex(void) {
    PyObject* errors = PyImport_ImportModule("bardolex._errors");
    if (errors == NULL) return NULL;
    /* This reference, like those in the other statics, is kept for the life of the process. */
    ErrorFor = PyObject_GetAttrString(errors, "_error_for");
    Py_DECREF(errors);
    if (ErrorFor == NULL) return NULL;
    kSeed = PyUnicode_InternFromString("seed");
    kLines = PyUnicode_InternFromString("lines");
    kWidth = PyUnicode_InternFromString("width");
    if (kSeed == NULL || kLines == NULL || kWidth == NULL) return NULL;
    PyObject* json = PyImport_ImportModule("json");
    if (json == NULL) return NULL;
    JsonLoads = PyObject_GetAttrString(json, "loads");
    Py_DECREF(json);
    if (JsonLoads == NULL) return NULL;
    PoemType = (PyTypeObject*)PyType_FromSpec(&Poem_definition);
    if (PoemType == NULL) return NULL;
    PoetType = (PyTypeObject*)PyType_FromSpec(&Poet_definition);
    if (PoetType == NULL) return NULL;

    PyObject* module = PyModule_Create(&module_definition);
    if (module == NULL) return NULL;
    /* PyModule_AddObject takes over one reference on success. The extra ones here leave the
       statics with their own, so deleting the names from the module cannot free types that
       Poem_wrap and Poet_wrap still use. */
    Py_INCREF(PoemType);
    Py_INCREF(PoetType);
    if (PyModule_AddObject(module, "Poem", (PyObject*)PoemType) < 0 ||
        PyModule_AddObject(module, "Poet", (PyObject*)PoetType) < 0 ||
        PyModule_AddStringConstant(module, "__version__", bardolex_version()) < 0) {
        Py_DECREF(module);
        return NULL;
    }
    return module;
}
