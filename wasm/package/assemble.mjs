// Assembles the npm package: the emscripten modules, their code as base64 in
// modules of their own (so that no loader has to find or fetch a file), the
// API, the element, its classic script in dist/, the declarations and
// package.json.
//   node assemble.mjs --core bardolex-core.mjs --poem-core bardolex-poem-core.mjs
//                     --version 1.0.0 --license LICENSE --out DIR
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { strip } from './bundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
for (const name of ['core', 'poem-core', 'version', 'license', 'out']) {
  if (!args[name]) throw new Error(`assemble.mjs: --${name} is missing`);
}

function readCore(file, name) {
  const core = fs.readFileSync(file, 'utf8');
  if (!new RegExp(`export default ${name};?\\s*$`).test(core)) {
    throw new Error(`${file} does not end by exporting ${name}`);
  }
  const wasm = fs.readFileSync(file.replace(/\.mjs$/, '.wasm'));
  return { core, wasm: `export default ${JSON.stringify(wasm.toString('base64'))};\n` };
}
const full = readCore(args.core, 'createBardolexCore');
const poem = readCore(args['poem-core'], 'createBardolexPoemCore');

fs.mkdirSync(path.join(args.out, 'dist'), { recursive: true });
const write = (name, text) => fs.writeFileSync(path.join(args.out, name), text);
write('core.js', full.core);
write('core-wasm.js', full.wasm);
write('element-core.js', poem.core);
write('element-core-wasm.js', poem.wasm);
const sources = ['index.js', 'engine.js', 'element.js', 'index.d.ts', 'element.d.ts', 'README.md'];
for (const name of sources) fs.copyFileSync(path.join(here, name), path.join(args.out, name));
fs.copyFileSync(args.license, path.join(args.out, 'LICENSE'));

// The element as one classic script, for a <script src> on any page.
const read = (name) => fs.readFileSync(path.join(args.out, name), 'utf8');
const script = [
  `/*! bardolex ${args.version}: the <bardolex-poem> element. MIT License, the Bardolex developers. */`,
  '(() => {',
  "'use strict';",
  strip(read('element-core.js'), 'element-core.js'),
  strip(read('element-core-wasm.js'), 'element-core-wasm.js', { wasmName: 'poemWasmBase64' }),
  strip(read('engine.js'), 'engine.js'),
  strip(read('element.js'), 'element.js'),
  '})();',
  '',
].join('\n');
write('dist/bardolex-element.js', script);

const files = [...sources, 'core.js', 'core-wasm.js', 'element-core.js', 'element-core-wasm.js',
  'dist/bardolex-element.js', 'LICENSE'];
write('package.json', `${JSON.stringify({
  name: 'bardolex',
  version: args.version,
  description: 'Writes a short random poem from a vocabulary file: the bardolex engine in WebAssembly',
  license: 'MIT',
  type: 'module',
  main: './index.js',
  types: './index.d.ts',
  exports: {
    '.': { types: './index.d.ts', default: './index.js' },
    './element': { types: './element.d.ts', default: './element.js' },
    './dist/bardolex-element.js': './dist/bardolex-element.js',
  },
  files,
  engines: { node: '>=18' },
  // Importing the element defines it: that import must be kept.
  sideEffects: ['./element.js', './dist/bardolex-element.js'],
  keywords: ['poetry', 'generative-text', 'webassembly', 'web-component'],
}, null, 2)}\n`);
