// Poems per second from the npm package in node: one poet from poet.txt,
// then poems of six lines at 60 characters for consecutive seeds, after a
// third of a second of them.
// Usage: node bench/wasm_poems.mjs NPM_FOLDER POET_FILE [POEMS]
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import path from 'node:path';

const [folder, poetFile, count = '20000'] = process.argv.slice(2);
const { default: init } = await import(pathToFileURL(path.resolve(folder, 'index.js')).href);
const bx = await init();
const poet = bx.load(readFileSync(poetFile));
const poems = Number(count);
// Node compiles the module's hot code again, optimised, while it runs: a
// third of a second of poems first, as the native benchmark does, so that
// the poems timed are not those of the first compilation.
const warm = process.hrtime.bigint();
while (process.hrtime.bigint() - warm < 300_000_000n) {
  for (let seed = 0; seed < 1000; ++seed) poet.poem({ seed });
}
const start = process.hrtime.bigint();
let bytes = 0;
for (let seed = 0; seed < poems; ++seed) bytes += poet.poem({ seed }).text.length;
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
poet.close();
console.log(`${poems} poems in ${seconds.toFixed(3)} s: ${(seconds / poems * 1e6).toFixed(2)} us a poem (${bytes} characters)`);
