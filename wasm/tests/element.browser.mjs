// The <bardolex-poem> element in a real browser (Debian's chromium, driven
// by playwright-core): the README's page, pages of many elements served over
// HTTP and opened from the disk, the classic script and the ES module, each
// poem against the native command's.
//   node --test wasm/tests/element.browser.mjs
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { launchChromium } from './browser.mjs';
import { bundled, fixtures, nativePoem, npmDir, runBardolex, sourceDir } from './support.mjs';

const SCRIPT_LIMIT = 300 * 1024; // bytes
const script = path.join(npmDir, 'dist', 'bardolex-element.js');
const decode = (bytes) => new TextDecoder().decode(bytes);
const noNouns = fixtures.find((row) => row.name === 'no &NOUNS').file;

// A vocabulary whose every text is markup and script: shown as text, it
// runs nothing and adds no element.
const hostile = Buffer.from([
  '&EXCLAMATIONS', '<b>O', '&ENDEXCLAMATIONS',
  '&NOUNS', '<img src=x onerror="window.ran=1">(he) /person/', '<script>window.ran=2(it) /thing/', '&ENDNOUNS',
  '&VERBS', '/person/thing/', '*sub <iframe srcdoc="<b>x"> &amp; *obj', '&ENDVERBS',
  '&QUALITIES', '/person/', '<style>*{display:none}(it) /thing/', '&ENDQUALITIES', '',
].join('\n'));

// The README's example, as the README holds it.
const readme = fs.readFileSync(path.join(sourceDir, 'README.md'), 'utf8');
const section = readme.slice(readme.indexOf('## A poem on any page'));
const example = /```html\n([\s\S]*?)```/.exec(section)[1];

// The vocabulary inline, indented as markup is.
const indented = (file) => file.toString('utf8').split('\n').map((line) => (line ? `      ${line}` : line)).join('\n');

const manyElements = `<!doctype html>
<meta charset="utf-8">
<title>Elements</title>
<style>
  body { font-family: "DejaVu Serif", serif; color: rgb(10, 20, 30); }
  bardolex-poem::part(line) { background-color: rgb(1, 2, 3); }
</style>
<script>
  window.events = [];
  for (const type of ['poem', 'error']) {
    document.addEventListener(type, (event) => {
      window.events.push({ type, id: event.target.id, detail: event.detail });
    }, true);
  }
</script>
<script src="bardolex-element.js"></script>
<bardolex-poem id="from-src" src="poet.txt" seed="77"></bardolex-poem>
<bardolex-poem id="inline" seed="5" lines="4" width="30">
  <script type="text/plain">
${indented(bundled['sea.txt'])}
  </script>
</bardolex-poem>
<bardolex-poem id="seeded" src="city.txt" seed="4242" lines="8" width="50" button></bardolex-poem>
<bardolex-poem id="broken" src="broken.txt" seed="1"></bardolex-poem>
<bardolex-poem id="missing" src="missing.txt"></bardolex-poem>
<bardolex-poem id="hostile" src="hostile.txt" seed="9" lines="12"></bardolex-poem>
<bardolex-poem id="unseeded" src="poet.txt"></bardolex-poem>
<p id="after">The page goes on.</p>
`;

// The same elements that need no request, for a page opened from the disk.
const diskPage = `<!doctype html>
<meta charset="utf-8">
<title>From the disk</title>
<script src="bardolex-element.js"></script>
<bardolex-poem id="inline" seed="5" lines="4" width="30"><script type="text/plain">
${bundled['sea.txt'].toString('utf8')}</script></bardolex-poem>
<bardolex-poem id="hostile" seed="9" lines="12"><script type="text/plain">
${hostile.toString('utf8')}</script></bardolex-poem>
<bardolex-poem id="broken" seed="1"><script type="text/plain">${noNouns.toString('latin1')}</script></bardolex-poem>
`;

const modulePage = `<!doctype html>
<meta charset="utf-8">
<script type="module">import '/package/element.js';</script>
<bardolex-poem id="module" src="/site/poet.txt" seed="31" lines="5" width="40"></bardolex-poem>
`;

let folder;
let server;
let base;
let browser;
let context;
const requests = [];
const problems = [];
before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'bardolex-element-'));
  const site = {
    'bardolex-element.js': fs.readFileSync(script),
    'poet.txt': bundled['poet.txt'],
    'city.txt': bundled['city.txt'],
    'broken.txt': noNouns,
    'hostile.txt': hostile,
    'readme.html': example,
    'elements.html': manyElements,
    'module.html': modulePage,
    'disk.html': diskPage,
  };
  for (const [name, text] of Object.entries(site)) fs.writeFileSync(path.join(folder, name), text);
  // The site's files under /site/, the package's under /package/.
  server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const [, root, ...rest] = url.pathname.split('/');
    const dir = root === 'site' ? folder : root === 'package' ? npmDir : null;
    const file = dir && path.join(dir, ...rest);
    if (!file || !file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    const type = file.endsWith('.html') ? 'text/html' : file.endsWith('.js') ? 'text/javascript' : 'text/plain';
    response.writeHead(200, { 'Content-Type': `${type}; charset=utf-8` });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}`;
  browser = await launchChromium();
  context = await browser.newContext();
  context.on('request', (request) => requests.push(request.url()));
});
after(async () => {
  await browser?.close();
  server?.close();
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

async function openPage(url) {
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error' && !/404/.test(message.text())) problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  await page.goto(url);
  return page;
}

// What an element shows, read from its shadow root.
function shown(page, id) {
  return page.$eval(`#${id}`, (element) => {
    const root = element.shadowRoot;
    const part = (name) => root.querySelector(`[part~="${name}"]`);
    const visible = (node) => node && !node.hidden;
    return {
      number: visible(part('number')) ? part('number').textContent : null,
      lines: [...root.querySelectorAll('[part~="line"]')].map((line) => line.textContent),
      message: visible(part('message')) ? part('message').textContent : null,
      poem: element.poem,
    };
  });
}

const waitForPoem = (page, id) => page.waitForFunction((which) => document.getElementById(which)?.poem, id);
const linesOf = (bytes) => decode(bytes).replace(/\n$/, '').split('\n');

// Every poem shown is the command's for its number and settings.
function assertCommandPoem(seen, file, lines, width, where) {
  assert.ok(seen.poem, `${where}: no poem`);
  const expected = nativePoem(file, seen.poem.number, lines, width);
  assert.equal(seen.poem.text, decode(expected.text), where);
  assert.equal(seen.number, String(expected.number), where);
  assert.deepEqual(seen.lines, linesOf(expected.text), where);
  assert.equal(seen.message, null, where);
}

test('the script is a classic script of at most 300 KB, in the package', () => {
  const size = fs.statSync(script).size;
  console.log(`bardolex-element.js: ${size} bytes (limit ${SCRIPT_LIMIT})`);
  assert.ok(size <= SCRIPT_LIMIT, `${size} bytes`);
  assert.doesNotMatch(fs.readFileSync(script, 'utf8'), /^\s*(import|export)\s/m);
});

test('the README\'s page: a poem, its number, and another on the button', async () => {
  assert.equal(example.trimEnd().split('\n').length, 5, example);
  const first = requests.length;
  const page = await openPage(`${base}/site/readme.html`);
  await page.waitForFunction(() => document.querySelector('bardolex-poem')?.poem);
  await page.evaluate(() => { document.querySelector('bardolex-poem').id = 'poem'; });
  const seen = await shown(page, 'poem');
  assertCommandPoem(seen, bundled['poet.txt'], 6, 60, 'the README page');

  const button = await page.$('bardolex-poem >> button');
  assert.equal(await button.evaluate((node) => node.tagName), 'BUTTON');
  assert.equal(await button.textContent(), 'Another poem');
  await button.click();
  await page.waitForFunction((number) => document.getElementById('poem').poem?.number !== number, seen.poem.number);
  assertCommandPoem(await shown(page, 'poem'), bundled['poet.txt'], 6, 60, 'after the button');
  await button.focus();
  await page.keyboard.press('Enter');
  assert.ok((await shown(page, 'poem')).poem);

  const asked = requests.slice(first).map((url) => new URL(url).pathname).filter((p) => p !== '/favicon.ico');
  assert.deepEqual(asked.sort(), ['/site/bardolex-element.js', '/site/poet.txt', '/site/readme.html']);
  await page.close();
});

test('many elements on a page: src, inline, settings, failures, markup as text', async () => {
  const page = await openPage(`${base}/site/elements.html`);
  for (const id of ['from-src', 'inline', 'seeded', 'hostile', 'unseeded']) await waitForPoem(page, id);
  await page.waitForFunction(() => window.events.filter((e) => e.type === 'error').length >= 2);

  const fromSrc = await shown(page, 'from-src');
  assert.equal(fromSrc.poem.number, 77);
  assertCommandPoem(fromSrc, bundled['poet.txt'], 6, 60, 'src');
  assertCommandPoem(await shown(page, 'inline'), bundled['sea.txt'], 4, 30, 'inline');
  const seeded = await shown(page, 'seeded');
  assert.equal(seeded.poem.number, 4242);
  assertCommandPoem(seeded, bundled['city.txt'], 8, 50, 'seeded');
  assertCommandPoem(await shown(page, 'unseeded'), bundled['poet.txt'], 6, 60, 'unseeded');

  // Markup and script in the vocabulary: text, run by nothing.
  const marked = await shown(page, 'hostile');
  assertCommandPoem(marked, hostile, 12, 60, 'markup');
  assert.match(marked.poem.text, /<img src=x onerror=/);
  const injected = await page.evaluate(() => ({
    ran: window.ran ?? null,
    elements: [...document.querySelectorAll('bardolex-poem')].flatMap((element) =>
      [...element.shadowRoot.querySelectorAll('*')].map((node) => node.tagName.toLowerCase()))
      .filter((tag) => !['style', 'p', 'div', 'span', 'pre', 'button'].includes(tag)),
  }));
  assert.deepEqual(injected, { ran: null, elements: [] });

  // A vocabulary that does not load: the command's message, an error event.
  const broken = await shown(page, 'broken');
  assert.equal(broken.message, decode(runBardolex(['poet.txt', '-S1'], { 'poet.txt': noNouns }).output));
  assert.equal(broken.poem, null);
  assert.deepEqual(broken.lines, []);
  const missing = await shown(page, 'missing');
  assert.match(missing.message, /^Could not fetch .*missing\.txt: 404/);
  const events = await page.evaluate(() => window.events);
  assert.deepEqual(events.filter((e) => e.type === 'error').map((e) => [e.id, e.detail.message]).sort(),
    [['broken', broken.message], ['missing', missing.message]]);
  for (const id of ['from-src', 'inline', 'seeded']) {
    const poems = events.filter((e) => e.type === 'poem' && e.id === id);
    assert.equal(poems.length, 1, id);
    assert.deepEqual(poems[0].detail, (await shown(page, id)).poem, id);
  }
  assert.equal(await page.textContent('#after'), 'The page goes on.');

  // Styled by the page: its parts, its font and colour; the poem is a live region.
  const looks = await page.$eval('#from-src', (element) => {
    const line = element.shadowRoot.querySelector('[part~="line"]');
    const style = getComputedStyle(line);
    return {
      background: style.backgroundColor,
      font: style.fontFamily === getComputedStyle(document.body).fontFamily,
      colour: style.color,
      live: element.shadowRoot.querySelector('[part~="poem"]').getAttribute('aria-live'),
      parts: [...element.shadowRoot.querySelectorAll('[part]')].map((node) => node.getAttribute('part')),
    };
  });
  assert.deepEqual(looks, {
    background: 'rgb(1, 2, 3)', font: true, colour: 'rgb(10, 20, 30)', live: 'polite',
    parts: ['number', 'poem', ...Array(6).fill('line'), 'message', 'button'],
  });
  assert.equal(await page.$eval('#from-src', (e) => e.shadowRoot.querySelector('button').hidden), true);

  // A change of attribute redraws; next() draws another and fires a poem event.
  await page.$eval('#from-src', (element) => element.setAttribute('seed', '78'));
  await page.waitForFunction(() => document.getElementById('from-src').poem.number === 78);
  assertCommandPoem(await shown(page, 'from-src'), bundled['poet.txt'], 6, 60, 'seed 78');
  await page.$eval('#from-src', (element) => { element.setAttribute('width', '25'); element.setAttribute('lines', '3'); });
  assertCommandPoem(await shown(page, 'from-src'), bundled['poet.txt'], 3, 25, 'seed 78, 3 lines of 25');
  await page.$eval('#from-src', (element) => element.setAttribute('src', 'city.txt'));
  const city = decode(nativePoem(bundled['city.txt'], 78, 3, 25).text);
  await page.waitForFunction((text) => document.getElementById('from-src').poem?.text === text, city);
  assertCommandPoem(await shown(page, 'from-src'), bundled['city.txt'], 3, 25, 'another src');
  await page.$eval('#from-src', (element) => element.setAttribute('seed', 'x'));
  assert.match((await shown(page, 'from-src')).message, /seed attribute must be a whole number from 0 to 4294967295/);
  await page.$eval('#from-src', (element) => element.removeAttribute('seed'));
  const next = await page.$eval('#seeded', (element) => element.next());
  assertCommandPoem(await shown(page, 'seeded'), bundled['city.txt'], 8, 50, 'next()');
  assert.deepEqual(next, (await shown(page, 'seeded')).poem);
  assert.deepEqual((await page.evaluate(() => window.events)).at(-1), { type: 'poem', id: 'seeded', detail: next });
  await page.$eval('#from-src', (element) => element.setAttribute('button', ''));
  assert.equal(await page.$eval('#from-src', (e) => e.shadowRoot.querySelector('button').hidden), false);

  // Each vocabulary was fetched once, for every element that names it.
  const poetFetches = requests.filter((url) => url === `${base}/site/poet.txt`).length;
  assert.equal(poetFetches, 2, 'once for this page, once for the README page');
  await page.close();
});

test('the classic script from the disk, every vocabulary inline', async () => {
  const page = await openPage(pathToFileURL(path.join(folder, 'disk.html')).href);
  for (const id of ['inline', 'hostile']) await waitForPoem(page, id);
  await page.waitForFunction(() => document.getElementById('broken').shadowRoot.querySelector('[part~="message"]').hidden === false);
  assertCommandPoem(await shown(page, 'inline'), bundled['sea.txt'], 4, 30, 'inline from the disk');
  assertCommandPoem(await shown(page, 'hostile'), hostile, 12, 60, 'markup from the disk');
  assert.equal((await shown(page, 'broken')).message, decode(runBardolex(['poet.txt', '-S1'], { 'poet.txt': noNouns }).output));
  assert.equal(await page.evaluate(() => window.ran ?? null), null);
  await page.close();
});

test('import "bardolex/element" as an ES module', async () => {
  const page = await openPage(`${base}/site/module.html`);
  await waitForPoem(page, 'module');
  assertCommandPoem(await shown(page, 'module'), bundled['poet.txt'], 5, 40, 'module');
  await page.close();
});

test('no error on any page', () => {
  assert.deepEqual(problems, []);
});
