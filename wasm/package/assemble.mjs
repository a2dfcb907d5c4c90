// Assembles the npm package: the emscripten module, its code as base64 in a
// module of its own (so that no loader has to find or fetch a file), the API,
// its declarations and package.json.
//   node assemble.mjs --core bardolex-core.mjs --version 1.0.0 --out DIR
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
for (const name of ['core', 'version', 'out']) {
  if (!args[name]) throw new Error(`assemble.mjs: --${name} is missing`);
}

const core = fs.readFileSync(args.core, 'utf8');
if (!/export default createBardolexCore;?\s*$/.test(core)) {
  throw new Error(`${args.core} does not end by exporting createBardolexCore`);
}
const wasm = fs.readFileSync(args.core.replace(/\.mjs$/, '.wasm'));

fs.mkdirSync(args.out, { recursive: true });
const write = (name, text) => fs.writeFileSync(path.join(args.out, name), text);
write('core.js', core);
write('core-wasm.js', `export default ${JSON.stringify(wasm.toString('base64'))};\n`);
for (const name of ['index.js', 'index.d.ts', 'README.md']) {
  fs.copyFileSync(path.join(here, name), path.join(args.out, name));
}
const files = ['index.js', 'index.d.ts', 'core.js', 'core-wasm.js', 'README.md'];
write('package.json', `${JSON.stringify({
  name: 'bardolex',
  version: args.version,
  description: 'Writes a short random poem from a vocabulary file: the bardolex engine in WebAssembly',
  type: 'module',
  main: './index.js',
  types: './index.d.ts',
  exports: { '.': { types: './index.d.ts', default: './index.js' } },
  files,
  engines: { node: '>=18' },
  sideEffects: false,
  keywords: ['poetry', 'generative-text', 'webassembly'],
}, null, 2)}\n`);
