// The npm package against the native commands, byte for byte: poems over
// many seeds, line counts and widths, every loader failure, whole runs and
// lint reports.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  bundled, fixtures, nativePoem, npmDir, projectVersion, reportFindings, runBardolex, runLint,
} from './support.mjs';

const { default: init, BardolexError } = await import(pathToFileURL(path.join(npmDir, 'index.js')).href);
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
      assert.deepEqual(text.findings, reportFindings(text.report, name), `${row.name} as ${name}`);
      assert.deepEqual(result.findings.map((f) => decode(f.message)), text.findings.map((f) => f.message));
    }
    assert.deepEqual(bx.lint(row.file), bx.lint(row.file, 'poet.txt'));
  });
}

test('findings carry their lines, and 0 for the file as a whole', () => {
  const broken = fixture('noun without gender');
  const { findings, status } = bx.lint(broken);
  assert.equal(status, 2);
  assert.ok(findings.some((f) => f.line === 6 && f.severity === 'error'), JSON.stringify(findings));
  assert.ok(bx.lint('').findings.every((f) => f.line === 0));
});
