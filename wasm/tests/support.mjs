// What the tests of the package and the page share: where the builds are,
// the native commands run in a temporary folder, and the poet files.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The native build (the default preset's) and the WebAssembly build;
// BARDOLEX_BINARY and BARDOLEX_LINT_BINARY may name the commands instead.
export const nativeBuild = path.resolve(process.env.BARDOLEX_NATIVE_BUILD ?? path.join(sourceDir, 'build'));
export const wasmBuild = path.resolve(process.env.BARDOLEX_WASM_BUILD ?? path.join(sourceDir, 'build-wasm'));
export const bardolexBinary = process.env.BARDOLEX_BINARY ?? path.join(nativeBuild, 'bardolex');
export const lintBinary = process.env.BARDOLEX_LINT_BINARY ?? path.join(nativeBuild, 'bardolex-lint');
export const npmDir = path.join(wasmBuild, 'npm');
export const pagePath = path.join(wasmBuild, 'playground', 'index.html');

export const projectVersion = /project\(bardolex VERSION ([\d.]+)/.exec(
  fs.readFileSync(path.join(sourceDir, 'CMakeLists.txt'), 'utf8'))[1];

for (const binary of [bardolexBinary, lintBinary, path.join(npmDir, 'index.js')]) {
  if (!fs.existsSync(binary)) {
    throw new Error(`${binary} is missing: build the default preset and the wasm preset first`);
  }
}

// Runs a native command in a fresh folder holding `files`; returns its
// standard output as bytes and its exit status.
export function runIn(binary, args, files = {}, folders = []) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'bardolex-wasm-test-'));
  try {
    for (const name of folders) fs.mkdirSync(path.join(folder, name), { recursive: true });
    for (const [name, text] of Object.entries(files)) {
      fs.mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
      fs.writeFileSync(path.join(folder, name), text);
    }
    const result = spawnSync(binary, args, { cwd: folder, maxBuffer: 1 << 26 });
    if (result.error) throw result.error;
    return { output: new Uint8Array(result.stdout), status: result.status };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}
export const runBardolex = (args, files, folders) => runIn(bardolexBinary, args, files, folders);
export const runLint = (args, files) => runIn(lintBinary, args, files);

// The command's output for one poem, split as the package returns it: the
// header's number and the text between the header and the closing "\n\n",
// or the message when there is no poem.
export function nativePoem(file, seed, lines, width) {
  const { output } = runBardolex(['poet.txt', `-S${seed}`, `-L${lines}`, `-W${width}`], { 'poet.txt': file });
  const text = Buffer.from(output).toString('latin1');
  const header = /^\n (\d+) \n\n/.exec(text);
  if (!header || !text.endsWith('\n\n')) return { message: output };
  return { number: Number(header[1]), text: output.slice(header[0].length, output.length - 2) };
}

export const bundled = {
  'poet.txt': fs.readFileSync(path.join(sourceDir, 'poet.txt')),
  'sea.txt': fs.readFileSync(path.join(sourceDir, 'examples', 'sea.txt')),
  'city.txt': fs.readFileSync(path.join(sourceDir, 'examples', 'city.txt')),
};

// A small clean vocabulary, and files that fail to load or to compose, each
// made from it by one change.
const clean = [
  '&EXCLAMATIONS', 'O', 'Alas', '&ENDEXCLAMATIONS',
  '&NOUNS', 'the king(he) /person/', 'the rose(it) /thing/', '&ENDNOUNS',
  '&VERBS', '/person/thing/', '*sub loves *obj', '*sub weeps for *obj', '&ENDVERBS',
  '&QUALITIES', '/person/', 'heart(it) /thing/', '&ENDQUALITIES',
];
const lines = (list, end = '\n') => Buffer.from(list.map((line) => line + end).join(''), 'latin1');
const without = (text) => clean.filter((line) => line !== text);
const replacing = (from, to) => clean.map((line) => (line === from ? to : line));
export const small = lines(clean);
export const fixtures = [
  { name: 'clean', file: small },
  { name: 'CR LF line ends', file: lines(clean, '\r\n') },
  { name: 'Latin-1 bytes', file: lines(replacing('the rose(it) /thing/', 'la ros\xe9e(it) /thing/')) },
  { name: 'NUL ends the text', file: Buffer.concat([small, Buffer.from('\0&NOUNS\n')]) },
  { name: 'empty file', file: Buffer.alloc(0) },
  { name: 'no type name', file: lines(['&EXCLAMATIONS', 'O', '&ENDEXCLAMATIONS']) },
  { name: 'no &NOUNS', file: lines(without('&NOUNS')) },
  { name: 'no &ENDVERBS', file: lines(without('&ENDVERBS')) },
  { name: 'no &QUALITIES', file: lines(without('&QUALITIES')) },
  { name: 'no exclamation', file: lines(without('O').filter((line) => line !== 'Alas')) },
  { name: 'noun without gender', file: lines(replacing('the king(he) /person/', 'the king /person/')) },
  { name: 'noun without type', file: lines(replacing('the rose(it) /thing/', 'the rose(it)')) },
  { name: 'template before header', file: lines(without('/person/thing/')) },
  { name: 'bad verb header', file: lines(replacing('/person/thing/', '/person/')) },
  { name: 'bad quality header', file: lines(replacing('/person/', 'person')) },
  { name: 'quality of no type', file: lines(replacing('/person/', '/nobody/')) },
  { name: 'no verbs', file: lines(without('*sub loves *obj').filter((line) => line !== '*sub weeps for *obj')) },
  { name: 'nouns fit no verb', file: lines(replacing('/person/thing/', '/thing/person/')) },
  ...fs.readdirSync(path.join(sourceDir, 'tests', 'fixtures')).sort().map((name) => ({
    name: `tests/fixtures/${name}`,
    file: fs.readFileSync(path.join(sourceDir, 'tests', 'fixtures', name)),
  })),
];

// bardolex-lint --format=json's findings for a file of that name, without
// the name: { line, severity, message, notes: [{ line, message }] }.
export function nativeFindings(file, name = 'poet.txt') {
  const { output } = runLint(['--format=json', name], { [name]: file });
  return JSON.parse(new TextDecoder().decode(output)).findings.map(({ file: _, ...finding }) => finding);
}
