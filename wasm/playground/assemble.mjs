// Assembles the playground: index.html with its style, the npm package, the
// bundled vocabularies and the page's script inlined, one file that needs
// neither a server nor the network.
//   node assemble.mjs --package NPM_DIR --source SOURCE_DIR --out index.html
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { safeInPage, strip } from '../package/bundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
for (const name of ['package', 'source', 'out']) {
  if (!args[name]) throw new Error(`assemble.mjs: --${name} is missing`);
}
const read = (...parts) => fs.readFileSync(path.join(...parts), 'utf8');

const modules = [
  ['core.js', read(args.package, 'core.js')],
  ['core-wasm.js', read(args.package, 'core-wasm.js')],
  ['engine.js', read(args.package, 'engine.js')],
  ['index.js', read(args.package, 'index.js')],
];
const vocabularies = {
  'poet.txt': read(args.source, 'poet.txt'),
  'sea.txt': read(args.source, 'examples', 'sea.txt'),
  'city.txt': read(args.source, 'examples', 'city.txt'),
};
// The engine's worker: the package and the worker's loop, one script that
// the page hands its worker as text.
const worker = [
  '// The bardolex package, its WebAssembly inlined.',
  'const bardolex = (() => {',
  ...modules.map(([file, source]) => strip(source, file)),
  'return { init, BardolexError };',
  '})();',
  ...['parts.js', 'worker.js'].map((file) => strip(read(here, file), file)),
  'startWorker(bardolex);',
].join('\n');
const script = [
  ...['share.js', 'editor.js', 'parts.js', 'client.js', 'app.js'].map((file) => strip(read(here, file), file)),
  `startPlayground({ engineSource: ${JSON.stringify(worker)}, vocabularies: ${JSON.stringify(vocabularies)} });`,
].join('\n');

const safeScript = safeInPage(script);
const page = read(here, 'index.html')
  .replace('/*@STYLE@*/', () => read(here, 'style.css'))
  .replace('/*@SCRIPT@*/', () => safeScript);
fs.mkdirSync(path.dirname(args.out), { recursive: true });
fs.writeFileSync(args.out, page);
console.log(`${args.out}: ${page.length} bytes`);
