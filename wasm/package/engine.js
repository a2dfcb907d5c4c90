// The interface over an emscripten module of libbardolex: its calls, the
// copying of texts in and out of the module's memory, and the checking of
// every argument before the engine sees it.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

/** A failure the command reports with a message: `output` holds its bytes. */
export class BardolexError extends Error {
  constructor(output) {
    const text = typeof output === 'string' ? output : decoder.decode(output);
    super(text.replace(/\n+$/, '').replace(/\n/g, '; ') || 'bardolex failed');
    this.name = 'BardolexError';
    this.output = output;
  }
}

/**
 * The engine's memory could not hold what a call needed. Nothing of the call
 * is left behind: the engine and its poets go on working.
 */
export class BardolexMemoryError extends RangeError {
  constructor(what) {
    super(`bardolex ran out of memory ${what}`);
    this.name = 'BardolexMemoryError';
  }
}

function decodeBase64(text) {
  if (typeof Buffer === 'function') {
    const buffer = Buffer.from(text, 'base64');
    return new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.length);
  }
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// Each module's code is compiled once, and instantiated by every start.
const compiled = new Map();
function compiledModule(wasmBase64) {
  if (!compiled.has(wasmBase64)) compiled.set(wasmBase64, WebAssembly.compile(decodeBase64(wasmBase64)));
  return compiled.get(wasmBase64);
}

const isObject = (value) => value !== null && typeof value === 'object';
const describe = (value) => (value === null ? 'null' : Array.isArray(value) ? 'an array' : typeof value);

// The trailing options of a call (`{ bytes: true }`, lint's `{ report:
// false }`), when they are there.
const noOptions = Object.freeze({});
function takeOptions(args, position) {
  const last = args[position];
  if (isObject(last) && (typeof last.bytes === 'boolean' || typeof last.report === 'boolean')) return last;
  return noOptions;
}

function asBytes(text, what) {
  if (typeof text === 'string') return encoder.encode(text);
  if (text instanceof Uint8Array) return text;
  if (ArrayBuffer.isView(text)) return new Uint8Array(text.buffer, text.byteOffset, text.byteLength);
  if (text instanceof ArrayBuffer) return new Uint8Array(text);
  throw new TypeError(`${what} must be a string or a Uint8Array, not ${describe(text)}`);
}

function integer(value, name, low, high) {
  if (!Number.isInteger(value) || value < low || value > high) {
    throw new RangeError(`${name} must be an integer from ${low} to ${high}, not ${value}`);
  }
  return value;
}

// A name in run()'s files is a path to a file below the run's folder.
function checkFileName(name) {
  const parts = name.split('/');
  if (name.startsWith('/') || parts.includes('..') || parts.some((part) => part === '' || part === '.') ||
      name.includes('\0')) {
    throw new TypeError(`a file name is a relative path to a file, without "", ".", "..", "/" at either end ` +
      `or a NUL byte: ${JSON.stringify(name)}`);
  }
}

/**
 * Starts one engine of the module that `createCore` makes from the code in
 * `wasmBase64`: its own memory and file system.
 */
export async function startEngine(createCore, wasmBase64) {
  const code = await compiledModule(wasmBase64);
  const core = await createCore({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(code, imports).then((instance) => receive(instance));
      return {};
    },
    print() {},
    printErr() {},
  });
  if (core.FS) seekLikeLinux(core.FS);
  return makeEngine(core);
}

// The command tells a directory from a file by seeking to its end, which
// Linux refuses or answers with the largest size there is; the module's
// file system would answer 0, as for an empty file.
function seekLikeLinux(FS) {
  const stream = FS.filesystems.MEMFS.ops_table.dir.stream;
  const seek = stream.llseek;
  const SEEK_END = 2;
  const EINVAL = 28;
  stream.llseek = (file, offset, whence) => {
    if (whence === SEEK_END) throw new FS.ErrnoError(EINVAL);
    return seek(file, offset, whence);
  };
}

function makeEngine(core) {
  // Every block the package takes from the module's memory is checked: a
  // refusal is a BardolexMemoryError, and what the call took so far is
  // given back.
  function allocate(size, what) {
    const address = core._malloc(size);
    if (address === 0) throw new BardolexMemoryError(what);
    return address;
  }
  // Four words of scratch for the out-pointers of every call.
  const scratch = allocate(16, 'starting');
  const u32 = (address) => core.HEAPU32[address >>> 2];

  function copyIn(bytes, what) {
    const address = allocate(bytes.length + 1, what);
    core.HEAPU8.set(bytes, address);
    core.HEAPU8[address + bytes.length] = 0;
    return address;
  }
  // Takes a block the library gave out, as bytes or text, and frees it.
  function takeBlock(address, length, bytes) {
    if (address === 0) return null;
    const view = core.HEAPU8.subarray(address, address + length);
    const value = bytes ? view.slice() : decoder.decode(view);
    core._bardolex_free(address);
    return value;
  }
  function takeString(address, bytes) {
    if (address === 0) return null;
    return takeBlock(address, core.HEAPU8.indexOf(0, address) - address, bytes);
  }
  // BARDOLEX_ERROR carries the command's message; the other codes have none.
  function fail(code, message, what) {
    if (code === 1 && message !== null) throw new BardolexError(message);
    if (code === 2) throw new BardolexMemoryError(what);
    throw new Error(`bardolex failed (${code}) ${what}`);
  }
  // A static string of the library's: read, never freed.
  const version = core._bardolex_version ? (() => {
    const address = core._bardolex_version();
    return decoder.decode(core.HEAPU8.subarray(address, core.HEAPU8.indexOf(0, address)));
  })() : undefined;
  function withInput(bytes, what, use) {
    const address = copyIn(bytes, what);
    try {
      return use(address);
    } finally {
      core._free(address);
    }
  }

  const closer =
    typeof FinalizationRegistry === 'function'
      ? new FinalizationRegistry((handle) => core._bardolex_close(handle))
      : null;

  function load(text, ...rest) {
    const { bytes = false } = takeOptions(rest, 0);
    const input = asBytes(text, 'the poet file');
    return withInput(input, 'copying the poet file in', (address) => {
      const code = core._bardolex_load(address, input.length, scratch, scratch + 4);
      const handle = u32(scratch);
      const message = takeString(u32(scratch + 4), bytes);
      if (code !== 0) fail(code, message, 'loading the poet file');
      return makePoet(handle);
    });
  }

  function makePoet(handle) {
    let open = handle;
    // The settings of a poem, checked: the seed is the current time in
    // seconds when left out, as the command's.
    function poemSettings(settings, example) {
      if (!open) throw new Error('this poet is closed');
      if (!isObject(settings) || Array.isArray(settings)) {
        throw new TypeError(`the settings must be an object such as ${example}, not ${describe(settings)}`);
      }
      const { seed = Math.floor(Date.now() / 1000), lines = 6, width = 60 } = settings;
      integer(seed, 'seed', 0, 0xffffffff);
      integer(lines, 'lines', -0x80000000, 0x7fffffff);
      integer(width, 'width', -0x80000000, 0x7fffffff);
      return { seed: seed >>> 0, lines: lines | 0, width: width | 0 };
    }
    // A call that gives a JSON document or the command's message.
    function documentOf(code, what) {
      const json = takeBlock(u32(scratch), u32(scratch + 4), false);
      const message = takeString(u32(scratch + 8), false);
      if (code !== 0) fail(code, message, what);
      return JSON.parse(json);
    }
    const poet = {
      poem(settings = {}, ...rest) {
        const { seed, lines, width } = poemSettings(settings, '{ seed: 77 }');
        const options = takeOptions(rest, 0);
        const bytes = options.bytes ?? settings.bytes ?? false;
        const code = core._bardolex_compose(open, seed, lines, width, scratch, scratch + 4, scratch + 8);
        const poem = takeBlock(u32(scratch), u32(scratch + 4), bytes);
        const message = takeString(u32(scratch + 8), bytes);
        if (code !== 0) fail(code, message, 'composing the poem');
        return { number: core._bardolex_number(seed) >>> 0, text: poem };
      },
      explain(settings = {}) {
        if (!core._bardolex_explain) throw new Error('this engine does not explain poems');
        const { seed, lines, width } = poemSettings(settings, '{ seed: 77 }');
        const code = core._bardolex_explain(open, seed, lines, width, scratch, scratch + 4, scratch + 8);
        return documentOf(code, 'explaining the poem');
      },
      stats(settings = {}) {
        if (!core._bardolex_stats) throw new Error('this engine does not measure poems');
        const { lines, width } = poemSettings(settings, '{ samples: 10000 }');
        const { samples = 10000 } = settings;
        integer(samples, 'samples', 0, 0xffffffff);
        const code = core._bardolex_stats(open, samples >>> 0, lines, width, scratch, scratch + 4, scratch + 8);
        return documentOf(code, 'measuring the poems');
      },
      close() {
        if (!open) return;
        closer?.unregister(poet);
        core._bardolex_close(open);
        open = 0;
      },
    };
    closer?.register(poet, handle, poet);
    return poet;
  }

  let runCount = 0;
  function run(args = [], ...rest) {
    if (!Array.isArray(args)) throw new TypeError(`the arguments must be an array, not ${describe(args)}`);
    const options = takeOptions(rest, rest.length - 1);
    const files = rest.length > 0 && rest[0] !== options ? rest[0] ?? {} : {};
    if (!isObject(files) || Array.isArray(files) || ArrayBuffer.isView(files)) {
      throw new TypeError(`the files must be an object of names and texts, not ${describe(files)}`);
    }
    const bytes = options.bytes ?? false;
    const argv = ['bardolex', ...args].map((arg) => asBytes(arg, 'an argument'));
    const contents = Object.entries(files).map(([name, text]) => {
      checkFileName(name);
      return [name, asBytes(text, `the file ${name}`)];
    });
    // Each run sees only its own files, in a folder of its own.
    const folder = `/run/${++runCount}`;
    core.FS.mkdirTree(folder);
    const addresses = [];
    let table = 0;
    try {
      for (const [name, text] of contents) {
        const path = `${folder}/${name}`;
        const parent = path.slice(0, path.lastIndexOf('/'));
        if (parent !== folder) core.FS.mkdirTree(parent);
        core.FS.writeFile(path, text);
      }
      core.FS.chdir(folder);
      for (const arg of argv) addresses.push(copyIn(arg, 'copying the arguments in'));
      table = allocate(4 * (argv.length + 1), 'copying the arguments in');
      addresses.forEach((address, i) => {
        core.HEAPU32[(table >>> 2) + i] = address;
      });
      core.HEAPU32[(table >>> 2) + argv.length] = 0;
      const status = core._bardolex_run(argv.length, table, scratch, scratch + 4);
      const output = takeBlock(u32(scratch), u32(scratch + 4), bytes);
      if (status < 0 || output === null) throw new BardolexMemoryError('running the command');
      return { output, status };
    } catch (error) {
      // A name that the folder cannot hold (a file where a folder is needed).
      if (error instanceof core.FS.ErrnoError) {
        throw new TypeError(`the files cannot be laid out in a folder: ${Object.keys(files).join(', ')}`);
      }
      throw error;
    } finally {
      addresses.forEach((address) => core._free(address));
      core._free(table);
      core.FS.chdir('/');
      removeTree(core.FS, folder);
    }
  }

  // One lint call of the library: its status and the bytes it printed.
  function lintCall(entry, input, address, nameAddress) {
    const status = entry(address, input.length, nameAddress, scratch, scratch + 4);
    if (status < 0) throw new BardolexMemoryError('linting');
    const output = core.HEAPU8.slice(u32(scratch), u32(scratch) + u32(scratch + 4));
    core._bardolex_free(u32(scratch));
    return { status, output };
  }

  function lint(text, ...rest) {
    const options = takeOptions(rest, rest.length - 1);
    const name = rest.length > 0 && rest[0] !== options && rest[0] !== undefined ? rest[0] : 'poet.txt';
    if (typeof name !== 'string') throw new TypeError(`the name must be a string, not ${describe(name)}`);
    const bytes = options.bytes ?? false;
    const withReport = options.report ?? true;
    const input = asBytes(text, 'the poet file');
    // The library reads the name up to a NUL; a name that holds one is
    // written in by the package, in the place of one the file cannot hold.
    const stand = name.includes('\0') ? standInName(input) : null;
    const nameBytes = encoder.encode(stand ?? name);
    const { status, report, json } = withInput(input, 'copying the poet file in', (address) =>
      withInput(nameBytes, 'copying the name in', (nameAddress) => {
        const structured = lintCall(core._bardolex_lint_json, input, address, nameAddress);
        const text = withReport ? lintCall(core._bardolex_lint, input, address, nameAddress) : null;
        return { status: structured.status, report: text?.output, json: structured.output };
      }));
    const exact = report === undefined || stand === null ? report : replaceAll(report, nameBytes, encoder.encode(name));
    const shape = bytes ? (message) => encoder.encode(message) : (message) => message;
    const document = JSON.parse(decoder.decode(json));
    const findings = document.findings.map((finding) => ({
      line: finding.line,
      severity: finding.severity,
      message: shape(finding.message),
      notes: finding.notes.map((note) => ({ line: note.line, message: shape(note.message) })),
    }));
    return {
      status,
      ...(withReport ? { report: bytes ? exact : decoder.decode(exact) } : {}),
      errors: document.errors,
      warnings: document.warnings,
      findings,
    };
  }

  return Object.freeze({ version, load, run, lint });
}

// A name found nowhere in the file, so that each of its places in the
// report is the name's own.
function standInName(input) {
  const text = decoder.decode(input);
  for (let n = 0; ; ++n) {
    const name = `\u{1F4DC}${n}\u{1F4DC}`;
    if (!text.includes(name)) return name;
  }
}

function replaceAll(bytes, from, to) {
  const parts = [];
  let start = 0;
  for (let at = indexOfBytes(bytes, from, 0); at >= 0; at = indexOfBytes(bytes, from, start)) {
    parts.push(bytes.subarray(start, at), to);
    start = at + from.length;
  }
  parts.push(bytes.subarray(start));
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

function indexOfBytes(bytes, needle, from) {
  for (let at = bytes.indexOf(needle[0], from); at >= 0; at = bytes.indexOf(needle[0], at + 1)) {
    let i = 1;
    while (i < needle.length && bytes[at + i] === needle[i]) ++i;
    if (i === needle.length) return at;
  }
  return -1;
}

function removeTree(FS, path) {
  for (const entry of FS.readdir(path)) {
    if (entry === '.' || entry === '..') continue;
    const child = `${path}/${entry}`;
    if (FS.isDir(FS.stat(child).mode)) removeTree(FS, child);
    else FS.unlink(child);
  }
  FS.rmdir(path);
}
