// The packed tarball installs into a fresh project with npm and writes the
// command's poem there, with its declarations beside it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { bundled, nativePoem, npmDir, projectVersion } from './support.mjs';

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
    for (const file of ['package.json', 'index.js', 'index.d.ts', 'core.js', 'core-wasm.js']) {
      assert.ok(fs.existsSync(path.join(installed, file)), `not installed: ${file}`);
    }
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
  } finally {
    fs.rmSync(project, { recursive: true, force: true });
  }
});
