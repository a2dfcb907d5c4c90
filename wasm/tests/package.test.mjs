// The npm package against the native commands, byte for byte: poems over
// many seeds, line counts and widths, every loader failure, whole runs and
// lint reports.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  bundled, fixtures, nativeFindings, nativePoem, npmDir, projectVersion, runBardolex, runLint, small,
} from './support.mjs';

const { default: init, BardolexError, BardolexMemoryError } = await import(pathToFileURL(path.join(npmDir, 'index.js')).href);
const bx = await init();
const decode = (bytes) => new TextDecoder().decode(bytes);
const fixture = (name) => fixtures.find((row) => row.name === name).file;

// Seeds at the edges of 32 bits and a spread between; each seed takes the
// next line count and width in turn, so every value meets many seeds.
const seeds = [0, 1, 2, 77, 0x7fffffff, 0x80000000, 0x80000001, 0xffffffff];
for (let x = 12345; seeds.length < 40;) {
  x = (Math.imul(x, 1103515245) + 12345) >>> 0;
  seeds.push(x);
}
const lineCounts = [6, 0, 1, -1, 2, 13, 40, 3, -2147483648];
const widths = [60, 0, 1, 10, 30, 80, -1, 200, 2147483647, 45, 5];
const shapes = seeds.map((seed, i) => ({
  seed, lines: lineCounts[i % lineCounts.length], width: widths[(i * 7) % widths.length],
}));

test('version is the project version', () => {
  assert.equal(bx.version, projectVersion);
});

const poetFiles = [
  ...Object.entries(bundled).map(([name, file]) => ({ name, file })),
  ...fixtures,
];

for (const row of poetFiles) {
  test(`poems and load failures as the command writes them: ${row.name}`, () => {
    const first = nativePoem(row.file, 1, 6, 60);
    let poet;
    try {
      poet = bx.load(row.file);
    } catch (error) {
      assert.ok(error instanceof BardolexError, `${row.name}: ${error}`);
      assert.ok(first.message, `${row.name}: the command wrote a poem, the package threw`);
      assert.deepEqual(error.output, decode(first.message), row.name);
      assert.throws(() => bx.load(row.file, { bytes: true }),
        (bytesError) => assert.deepEqual(bytesError.output, first.message, row.name) ?? true);
      return;
    }
    try {
      for (const shape of shapes) {
        const expected = nativePoem(row.file, shape.seed, shape.lines, shape.width);
        const where = `${row.name} ${JSON.stringify(shape)}`;
        if (expected.message) {
          assert.throws(() => poet.poem(shape, { bytes: true }), (error) =>
            error instanceof BardolexError && assert.deepEqual(error.output, expected.message, where) === undefined);
          continue;
        }
        const poem = poet.poem(shape, { bytes: true });
        assert.equal(poem.number, expected.number, where);
        assert.deepEqual(poem.text, expected.text, where);
        assert.equal(poet.poem(shape).text, decode(expected.text), where);
      }
    } finally {
      poet.close();
    }
  });
}

test('text given as a string is taken as UTF-8', () => {
  const text = bundled['poet.txt'].toString('utf8');
  const poet = bx.load(text);
  assert.equal(poet.poem({ seed: 77 }).text, decode(nativePoem(bundled['poet.txt'], 77, 6, 60).text));
  poet.close();
});

test('defaults: 6 lines of 60, and the seed from the clock', () => {
  const poet = bx.load(bundled['poet.txt']);
  const expected = nativePoem(bundled['poet.txt'], 1234, 6, 60);
  assert.equal(poet.poem({ seed: 1234 }).text, decode(expected.text));
  const before = Math.floor(Date.now() / 1000);
  const { number } = poet.poem();
  const after = Math.floor(Date.now() / 1000);
  assert.ok(number >= (before & 0x7fffffff) && number <= (after & 0x7fffffff), `number ${number}`);
  poet.close();
});

test('settings out of range are refused before the engine sees them', () => {
  const poet = bx.load(bundled['poet.txt']);
  for (const settings of [{ seed: -1 }, { seed: 2 ** 32 }, { seed: 1.5 }, { seed: 1, lines: 2 ** 31 },
    { seed: 1, width: '60' }]) {
    assert.throws(() => poet.poem(settings), RangeError, JSON.stringify(settings));
  }
  poet.close();
});

test('a closed poet composes no more; closing twice does nothing', () => {
  const poet = bx.load(bundled['sea.txt']);
  poet.close();
  poet.close();
  assert.throws(() => poet.poem({ seed: 1 }), /closed/);
});

test('many poets at once, and engines side by side', async () => {
  const other = await init();
  const poets = Object.values(bundled).flatMap((file) => [bx.load(file), other.load(file)]);
  const texts = poets.map((poet) => poet.poem({ seed: 9 }).text);
  for (let i = 0; i < texts.length; i += 2) assert.equal(texts[i], texts[i + 1]);
  poets.forEach((poet) => poet.close());
});

test('loading and composing many times gives back its memory', () => {
  const poet = bx.load(bundled['poet.txt']);
  const first = poet.poem({ seed: 5 }).text;
  for (let i = 0; i < 300; ++i) bx.load(bundled['city.txt']).close();
  for (let i = 0; i < 300; ++i) assert.throws(() => bx.load(fixture('no &NOUNS')), BardolexError);
  assert.equal(poet.poem({ seed: 5 }).text, first);
  poet.close();
});

// [name, arguments, files, folders]: run() against the binary in a folder
// that holds the same files.
const runs = [
  ['a poem', ['poet.txt', '-S77'], { 'poet.txt': bundled['poet.txt'] }],
  ['options', ['sea.txt', '-s5', '/l3', '-W20', '-L4'], { 'sea.txt': bundled['sea.txt'] }],
  ['the help', ['?'], {}],
  ['the help after loading', ['city.txt', '-?'], { 'city.txt': bundled['city.txt'] }],
  ['no such file', ['missing.txt'], {}],
  ['a folder as the poet file', ['folder', '-S1'], {}, ['folder']],
  ['a file in a folder', ['sub/poet.txt', '-S3'], { 'sub/poet.txt': bundled['poet.txt'] }],
  ['a load failure', ['poet.txt', '-S3'], { 'poet.txt': fixture('no &NOUNS') }],
  ['no verb fits', ['poet.txt', '-S3'], { 'poet.txt': fixture('nouns fit no verb') }],
  ['a bad option', ['poet.txt', '-Q', '-S8'], { 'poet.txt': fixture('clean') }],
  ['Latin-1 arguments and files', ['r\xe9ve.txt', '-S4'], { 'r\xe9ve.txt': fixture('Latin-1 bytes') }],
];

for (const [name, args, files, folders = []] of runs) {
  test(`run() writes what the command writes: ${name}`, () => {
    const expected = runBardolex(args, files, folders);
    const filesHere = { ...files };
    for (const folder of folders) filesHere[`${folder}/.keep`] = '';
    const result = bx.run(args, filesHere, { bytes: true });
    assert.deepEqual(result.output, expected.output, name);
    assert.equal(result.status, expected.status, name);
    assert.equal(bx.run(args, filesHere).output, decode(expected.output), name);
  });
}

test('each run sees only its own files', () => {
  bx.run(['poet.txt', '-S1'], { 'poet.txt': bundled['poet.txt'] });
  const expected = runBardolex(['poet.txt', '-S1']);
  assert.match(decode(expected.output), /^Unable to open poet file\n/);
  assert.equal(bx.run(['poet.txt', '-S1']).output, decode(expected.output));
});

for (const row of poetFiles) {
  test(`lint() reports what bardolex-lint reports: ${row.name}`, () => {
    for (const name of ['poet.txt', 'my vocabulary: draft.txt']) {
      const expected = runLint([name], { [name]: row.file });
      const result = bx.lint(row.file, name, { bytes: true });
      assert.deepEqual(result.report, expected.output, `${row.name} as ${name}`);
      assert.equal(result.status, expected.status, `${row.name} as ${name}`);
      const text = bx.lint(row.file, name);
      assert.equal(text.report, decode(expected.output));
      assert.deepEqual(text.findings, nativeFindings(row.file, name), `${row.name} as ${name}`);
      // As bytes, each message is the report's own bytes for it.
      const lines = [];
      for (const finding of result.findings) {
        lines.push([finding.line, finding.severity, finding.message]);
        for (const note of finding.notes) lines.push([note.line, 'note', note.message]);
      }
      const expectedLines = Buffer.from(expected.output).toString('latin1').split('\n').slice(0, -2);
      assert.deepEqual(lines.map(([line, kind, message]) =>
        `${name}${line > 0 ? `:${line}` : ''}: ${kind}: ${Buffer.from(message).toString('latin1')}`), expectedLines,
        `${row.name} as ${name}`);
    }
    assert.deepEqual(bx.lint(row.file), bx.lint(row.file, 'poet.txt'));
    // Without the report: the same findings, and the summary's counts.
    const { report, ...rest } = bx.lint(row.file);
    assert.deepEqual(bx.lint(row.file, undefined, { report: false }), rest);
    const summary = /(\d+) errors?, (\d+) warnings?\n$/.exec(report);
    assert.deepEqual([rest.errors, rest.warnings], [Number(summary[1]), Number(summary[2])]);
  });
}

test('findings carry their notes, with their lines', () => {
  // A type name written once: the verbs it leaves unused follow as notes.
  const file = Buffer.from(small.toString('latin1').replace('/person/thing/', '/person/thing/\n*sub sings\n/persn/thing/\n*sub hums', 'latin1'));
  const { findings } = bx.lint(file);
  const expected = nativeFindings(file, 'poet.txt');
  assert.ok(expected.some((finding) => finding.notes.length > 0), JSON.stringify(expected));
  assert.deepEqual(findings, expected);
});

// A name that no file on the disk can have still gets its findings, and a
// report with the name where bardolex-lint writes one.
test('lint() with any name: NUL bytes, line feeds, colons', () => {
  const broken = fixture('noun without gender');
  const findings = nativeFindings(broken, 'poet.txt');
  assert.ok(findings.length > 0);
  for (const name of ['a\0b', 'two\nlines.txt', '\0', 'x:1: error: y', '']) {
    const result = bx.lint(broken, name);
    assert.deepEqual(result.findings, findings, JSON.stringify(name));
    assert.equal(result.status, 2, JSON.stringify(name));
    // The command's report for a stand-in name of the same bytes but the NUL.
    const stand = name.replace(/\0/g, '@');
    if (stand === '') continue;
    const expected = decode(runLint([stand], { [stand]: broken }).output);
    assert.equal(result.report, name.includes('\0') ? expected.split(stand).join(name) : expected, JSON.stringify(name));
  }
});

test('arguments of the wrong kind are refused with what is wrong', () => {
  const poet = bx.load(bundled['poet.txt']);
  try {
    const cases = [
      ['poem(5)', () => poet.poem(5), TypeError, /settings must be an object/],
      ["poem('x')", () => poet.poem('x'), TypeError, /settings must be an object/],
      ['poem(null)', () => poet.poem(null), TypeError, /settings must be an object/],
      ["run(['x'], 'str')", () => bx.run(['x'], 'str'), TypeError, /files must be an object/],
      ["run(['x'], ['a'])", () => bx.run(['x'], ['a']), TypeError, /files must be an object/],
      ["run('x')", () => bx.run('x'), TypeError, /arguments must be an array/],
      ['run([5])', () => bx.run([5]), TypeError, /an argument must be a string/],
      ["files { '': }", () => bx.run(['x'], { '': 'x' }), TypeError, /file name/],
      ["files { '.': }", () => bx.run(['x'], { '.': 'x' }), TypeError, /file name/],
      ["files { 'a/': }", () => bx.run(['x'], { 'a/': 'x' }), TypeError, /file name/],
      ["files { '/a': }", () => bx.run(['x'], { '/a': 'x' }), TypeError, /file name/],
      ["files { '../a': }", () => bx.run(['x'], { '../a': 'x' }), TypeError, /file name/],
      ["files { a, 'a/b' }", () => bx.run(['x'], { a: 'x', 'a/b': 'y' }), TypeError, /cannot be laid out/],
      ['files { a: 5 }', () => bx.run(['x'], { a: 5 }), TypeError, /the file a must be a string/],
      ['load(5)', () => bx.load(5), TypeError, /poet file must be a string/],
      ['lint(null)', () => bx.lint(null), TypeError, /poet file must be a string/],
      ["lint('x', 5)", () => bx.lint('x', 5), TypeError, /name must be a string/],
    ];
    for (const [call, make, type, message] of cases) {
      assert.throws(make, (error) => error instanceof type && message.test(error.message), call);
    }
  } finally {
    poet.close();
  }
  // Nothing of a refused run is left behind.
  assert.equal(bx.run(['poet.txt', '-S1']).output, decode(runBardolex(['poet.txt', '-S1']).output));
});

// The engine's memory filled with poets, until the package's own copy of a
// file is refused: an out-of-memory error, and every poet still works. In a
// process of its own, which a write to the wrong place may hang or end.
const fillScript = `
import init from ${JSON.stringify(pathToFileURL(path.join(npmDir, 'index.js')).href)};
const poetFile = ${JSON.stringify(bundled['poet.txt'].toString('latin1'))};
const engine = await init();
const first = engine.load(poetFile);
const expected = first.poem({ seed: 7 }).text;
const block = poetFile + ' '.repeat(48 << 20);
const poets = [];
let refusal = null;
for (let i = 0; i < 200 && refusal === null; ++i) {
  try { poets.push(engine.load(block)); } catch (error) { refusal = error; }
}
const kind = (make) => { try { make(); return 'no error'; } catch (error) { return error.name; } };
const result = {
  refusal: refusal?.name,
  load: kind(() => engine.load('a'.repeat(64 << 20))),
  lint: kind(() => engine.lint('a'.repeat(64 << 20))),
  same: first.poem({ seed: 7 }).text === expected,
};
for (const poet of poets) poet.close();
const again = engine.load(block);
result.again = again.poem({ seed: 7 }).text === expected;
again.close();
first.close();
process.stdout.write(JSON.stringify(result));
`;

test('a refused allocation is an out-of-memory error, and the engine goes on', () => {
  const child = spawnSync(process.execPath, ['--input-type=module', '-e', fillScript],
    { timeout: 120_000, encoding: 'utf8', maxBuffer: 1 << 20 });
  assert.equal(child.status, 0, `status ${child.status} ${child.signal ?? ''}: ${child.stderr.slice(-2000)}`);
  const result = JSON.parse(child.stdout);
  assert.ok(['BardolexError', 'BardolexMemoryError'].includes(result.refusal), child.stdout);
  assert.deepEqual({ ...result, refusal: undefined },
    { refusal: undefined, load: 'BardolexMemoryError', lint: 'BardolexMemoryError', same: true, again: true });
});

test('findings carry their lines, and 0 for the file as a whole', () => {
  const broken = fixture('noun without gender');
  const { findings, status } = bx.lint(broken);
  assert.equal(status, 2);
  assert.ok(findings.some((f) => f.line === 6 && f.severity === 'error'), JSON.stringify(findings));
  assert.ok(bx.lint('').findings.every((f) => f.line === 0));
});

// explain() cuts the command's very poem into its lines; stats() gives the
// figures bardolex-lint --stats gives for the same file.
test('explain() is the poem, line by line, with its entries', () => {
  for (const [name, file] of Object.entries(bundled)) {
    const poet = bx.load(file);
    for (const { seed, lines, width } of shapes.slice(0, 12)) {
      const native = nativePoem(file, seed, lines, width);
      const explained = poet.explain({ seed, lines, width });
      assert.equal(explained.number, native.number, `${name} -S${seed}`);
      assert.equal(explained.lines.map((line) => line.text).join(''), decode(native.text), `${name} -S${seed}`);
      for (const line of explained.lines) {
        assert.ok(line.entries.some((entry) => entry.kind === 'template'), `${name} -S${seed}`);
        for (const entry of line.entries) assert.ok(entry.line >= 1, JSON.stringify(entry));
      }
    }
    poet.close();
  }
  const poet = bx.load(small);
  assert.throws(() => poet.explain('x'), TypeError);
  assert.throws(() => poet.stats({ samples: -1 }), RangeError);
  poet.close();
  assert.throws(() => poet.explain(), /this poet is closed/);
});

test('stats() are the figures of bardolex-lint --stats', () => {
  for (const [name, file] of Object.entries(bundled)) {
    const { output } = runLint(['--format=json', '--stats=500', 'poet.txt'], { 'poet.txt': file });
    const { file: _, ...native } = JSON.parse(decode(output)).stats;
    const poet = bx.load(file);
    const stats = poet.stats({ samples: 500 });
    poet.close();
    native.never = native.never.map(({ why: __, ...entry }) => entry);
    assert.deepEqual(stats, native, name);
  }
});
