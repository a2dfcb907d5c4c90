// The packed tarball installs into a fresh project with npm and writes the
// command's poem there; a TypeScript program that uses the whole interface
// compiles against its declarations.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { bundled, nativePoem, npmDir, projectVersion, sourceDir } from './support.mjs';

// Every call of the interface, with the types it should give; a wrong
// declaration fails to compile.
const typed = `import init, { BardolexError, BardolexMemoryError, type Bardolex, type Finding, type Note } from 'bardolex';
import { BardolexPoemElement, type ShownPoem } from 'bardolex/element';
const bx: Bardolex = await init();
const version: string = bx.version;
const poet = bx.load('&NOUNS');
const text: string = poet.poem({ seed: 1, lines: 6, width: 60 }).text;
const bytes: Uint8Array = poet.poem({ seed: 1 }, { bytes: true }).text;
const number: number = poet.poem().number;
poet.close();
const run: { output: string; status: number } = bx.run(['poet.txt', '-S1'], { 'poet.txt': new Uint8Array(1) });
const runBytes: Uint8Array = bx.run(['?'], undefined, { bytes: true }).output;
const findings: Finding[] = bx.lint('x').findings;
const report: Uint8Array = bx.lint('x', 'a.txt', { bytes: true }).report;
const severity: 'error' | 'warning' = findings[0].severity;
const notes: Note[] = findings[0].notes;
const quick = bx.lint('x', undefined, { report: false });
const counted: number = quick.errors + quick.warnings + quick.findings.length;
const noteLine: number = notes[0].line;
const element: BardolexPoemElement = document.createElement('bardolex-poem');
const shown: ShownPoem | null = element.next() ?? element.poem;
element.addEventListener('poem', (event) => console.log(event.detail.number, event.detail.text));
const refused: RangeError = new BardolexMemoryError();
try { bx.load(new Uint8Array(0), { bytes: true }); } catch (error) {
  if (error instanceof BardolexError) { const output: string | Uint8Array = error.output; console.log(output); }
}
console.log(version, text, bytes, number, run, runBytes, report, severity, noteLine, shown, refused, counted);
`;

test('npm install ./bardolex-VERSION.tgz, then a poem', () => {
  const tarball = path.join(npmDir, `bardolex-${projectVersion}.tgz`);
  assert.ok(fs.existsSync(tarball), `${tarball} is missing`);
  const project = fs.mkdtempSync(path.join(os.tmpdir(), 'bardolex-install-'));
  try {
    fs.copyFileSync(tarball, path.join(project, path.basename(tarball)));
    fs.writeFileSync(path.join(project, 'package.json'), '{"name": "poems", "private": true, "type": "module"}\n');
    fs.writeFileSync(path.join(project, 'poet.txt'), bundled['poet.txt']);
    execFileSync('npm', ['install', '--no-audit', '--no-fund', '--loglevel=error', `./${path.basename(tarball)}`],
      { cwd: project, stdio: ['ignore', 'ignore', 'inherit'] });
    const installed = path.join(project, 'node_modules', 'bardolex');
    for (const file of ['package.json', 'index.js', 'index.d.ts', 'core.js', 'core-wasm.js', 'engine.js',
      'element.js', 'element.d.ts', 'dist/bardolex-element.js', 'LICENSE']) {
      assert.ok(fs.existsSync(path.join(installed, file)), `not installed: ${file}`);
    }
    assert.equal(JSON.parse(fs.readFileSync(path.join(installed, 'package.json'), 'utf8')).license, 'MIT');
    assert.deepEqual(fs.readFileSync(path.join(installed, 'LICENSE')), fs.readFileSync(path.join(sourceDir, 'LICENSE')));
    // In node the element's module defines nothing, and breaks nothing.
    execFileSync(process.execPath, ['--input-type=module', '-e', "await import('bardolex/element');"], { cwd: project });
    fs.writeFileSync(path.join(project, 'poem.js'), [
      "import fs from 'node:fs';",
      "import init from 'bardolex';",
      'const bx = await init();',
      "const poet = bx.load(fs.readFileSync('poet.txt'));",
      'const { number, text } = poet.poem({ seed: 77, lines: 8, width: 50 });',
      'process.stdout.write(`${bx.version} ${number}\\n${text}`);',
      '',
    ].join('\n'));
    const output = execFileSync(process.execPath, ['poem.js'], { cwd: project });
    const expected = nativePoem(bundled['poet.txt'], 77, 8, 50);
    assert.deepEqual(new Uint8Array(output),
      new Uint8Array(Buffer.concat([Buffer.from(`${projectVersion} 77\n`), expected.text])));

    fs.writeFileSync(path.join(project, 'check.ts'), typed);
    execFileSync('tsc', ['--noEmit', '--strict', '--target', 'es2022', '--module', 'nodenext',
      '--moduleResolution', 'nodenext', 'check.ts'], { cwd: project, stdio: ['ignore', 'inherit', 'inherit'] });
  } finally {
    fs.rmSync(project, { recursive: true, force: true });
  }
});
