// bardolex: the poem engine compiled to WebAssembly, for node and browsers.
// Every poem, message and report is byte for byte what the bardolex command
// and bardolex-lint write for the same file and options.
import createBardolexCore from './core.js';
import wasmBase64 from './core-wasm.js';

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

// Compiled once, instantiated by every init().
let compiled = null;
function compiledModule() {
  compiled ??= WebAssembly.compile(decodeBase64(wasmBase64));
  return compiled;
}

// The trailing `{ bytes: true }` of a call, when it is there.
function takeOptions(args, position) {
  const last = args[position];
  if (last !== null && typeof last === 'object' && typeof last.bytes === 'boolean') {
    return last;
  }
  return {};
}

function asBytes(text, what) {
  if (typeof text === 'string') return encoder.encode(text);
  if (text instanceof Uint8Array) return text;
  if (ArrayBuffer.isView(text)) return new Uint8Array(text.buffer, text.byteOffset, text.byteLength);
  if (text instanceof ArrayBuffer) return new Uint8Array(text);
  throw new TypeError(`${what} must be a string or a Uint8Array`);
}

function integer(value, name, low, high) {
  if (!Number.isInteger(value) || value < low || value > high) {
    throw new RangeError(`${name} must be an integer from ${low} to ${high}, not ${value}`);
  }
  return value;
}

/**
 * Starts one engine: its own memory and file system. Many engines may run
 * side by side; the code is compiled once.
 */
export default async function init() {
  const code = await compiledModule();
  const core = await createBardolexCore({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(code, imports).then((instance) => receive(instance));
      return {};
    },
    print() {},
    printErr() {},
  });
  seekLikeLinux(core.FS);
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
  // Four words of scratch for the out-pointers of every call.
  const scratch = core._malloc(16);
  const u32 = (address) => core.HEAPU32[address >>> 2];

  function copyIn(bytes) {
    const address = core._malloc(bytes.length + 1);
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
  function fail(code, message) {
    if (code === 1 && message !== null) throw new BardolexError(message);
    throw new Error(code === 2 ? 'bardolex could not allocate its result' : `bardolex failed (${code})`);
  }
  // A static string of the library's: read, never freed.
  const version = (() => {
    const address = core._bardolex_version();
    return decoder.decode(core.HEAPU8.subarray(address, core.HEAPU8.indexOf(0, address)));
  })();
  function withInput(bytes, use) {
    const address = copyIn(bytes);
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
    return withInput(input, (address) => {
      const code = core._bardolex_load(address, input.length, scratch, scratch + 4);
      const handle = u32(scratch);
      const message = takeString(u32(scratch + 4), bytes);
      if (code !== 0) fail(code, message);
      return makePoet(handle);
    });
  }

  function makePoet(handle) {
    let open = handle;
    const poet = {
      poem(settings = {}, ...rest) {
        if (!open) throw new Error('this poet is closed');
        const {
          seed = Math.floor(Date.now() / 1000),
          lines = 6,
          width = 60,
        } = settings;
        const options = takeOptions(rest, 0);
        const bytes = options.bytes ?? settings.bytes ?? false;
        integer(seed, 'seed', 0, 0xffffffff);
        integer(lines, 'lines', -0x80000000, 0x7fffffff);
        integer(width, 'width', -0x80000000, 0x7fffffff);
        const code = core._bardolex_compose(
          open, seed >>> 0, lines | 0, width | 0, scratch, scratch + 4, scratch + 8);
        const poem = takeBlock(u32(scratch), u32(scratch + 4), bytes);
        const message = takeString(u32(scratch + 8), bytes);
        if (code !== 0) fail(code, message);
        return { number: core._bardolex_number(seed >>> 0) >>> 0, text: poem };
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
    if (!Array.isArray(args)) throw new TypeError('args must be an array');
    const options = takeOptions(rest, rest.length - 1);
    const files = rest.length > 0 && rest[0] !== options ? rest[0] : {};
    const bytes = options.bytes ?? false;
    // Each run sees only its own files, in a folder of its own.
    const folder = `/run/${++runCount}`;
    core.FS.mkdirTree(folder);
    const written = [];
    try {
      for (const [name, text] of Object.entries(files ?? {})) {
        if (name.startsWith('/') || name.split('/').includes('..')) {
          throw new RangeError(`file names are relative to the run's folder: ${name}`);
        }
        const path = `${folder}/${name}`;
        const parent = path.slice(0, path.lastIndexOf('/'));
        if (parent !== folder) core.FS.mkdirTree(parent);
        core.FS.writeFile(path, asBytes(text, `the file ${name}`));
        written.push(path);
      }
      core.FS.chdir(folder);
      const argv = ['bardolex', ...args].map((arg) => asBytes(arg, 'an argument'));
      const addresses = argv.map(copyIn);
      const table = core._malloc(4 * (argv.length + 1));
      try {
        addresses.forEach((address, i) => {
          core.HEAPU32[(table >>> 2) + i] = address;
        });
        core.HEAPU32[(table >>> 2) + argv.length] = 0;
        const status = core._bardolex_run(argv.length, table, scratch, scratch + 4);
        const output = takeBlock(u32(scratch), u32(scratch + 4), bytes);
        if (status < 0 || output === null) throw new Error('bardolex ran out of memory');
        return { output, status };
      } finally {
        addresses.forEach((address) => core._free(address));
        core._free(table);
      }
    } finally {
      core.FS.chdir('/');
      removeTree(core.FS, folder);
    }
  }

  function lint(text, ...rest) {
    const options = takeOptions(rest, rest.length - 1);
    const name = rest.length > 0 && rest[0] !== options && rest[0] !== undefined ? rest[0] : 'poet.txt';
    const bytes = options.bytes ?? false;
    const input = asBytes(text, 'the poet file');
    const nameBytes = asBytes(name, 'the name');
    return withInput(input, (address) =>
      withInput(nameBytes, (nameAddress) => {
        const status = core._bardolex_lint(address, input.length, nameAddress, scratch, scratch + 4);
        if (status < 0) throw new Error('bardolex-lint ran out of memory');
        const report = core.HEAPU8.slice(u32(scratch), u32(scratch) + u32(scratch + 4));
        core._bardolex_free(u32(scratch));
        return {
          status,
          report: bytes ? report : decoder.decode(report),
          findings: parseFindings(report, nameBytes, bytes),
        };
      }));
  }

  return Object.freeze({ version, load, run, lint });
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

function startsWith(bytes, prefix, at = 0) {
  if (bytes.length - at < prefix.length) return false;
  for (let i = 0; i < prefix.length; ++i) if (bytes[at + i] !== prefix[i]) return false;
  return true;
}

const severities = ['error', 'warning'].map((word) => [word, encoder.encode(`: ${word}: `)]);

// Each report line "NAME:LINE: SEVERITY: MESSAGE" or "NAME: SEVERITY: MESSAGE"
// (the file as a whole) is a finding; the summary line is not. The name is
// known, so a colon in it does not confuse the reading.
function parseFindings(report, name, bytes) {
  const findings = [];
  let start = 0;
  while (start < report.length) {
    let end = report.indexOf(10, start);
    if (end < 0) end = report.length;
    const line = report.subarray(start, end);
    start = end + 1;
    if (!startsWith(line, name)) continue;
    let at = name.length;
    let number = 0;
    if (line[at] === 58 /* : */ && line[at + 1] >= 48 && line[at + 1] <= 57) {
      ++at;
      while (line[at] >= 48 && line[at] <= 57) number = number * 10 + (line[at++] - 48);
    }
    const severity = severities.find(([, marker]) => startsWith(line, marker, at));
    if (!severity) continue;
    const message = line.slice(at + severity[1].length);
    findings.push({
      line: number,
      severity: severity[0],
      message: bytes ? message : decoder.decode(message),
    });
  }
  return findings;
}
