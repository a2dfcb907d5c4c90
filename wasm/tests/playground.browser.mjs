// The playground in a real browser (Debian's chromium, driven by
// playwright-core), opened from the disk: its poems, findings and share link
// against the native commands, its keyboard use and its sizes. Measures and
// prints the targets, and takes screenshots into build-wasm/screenshots/.
//   node --test wasm/tests/playground.browser.mjs
// With BARDOLEX_UPDATE_SCREENSHOT=1 the README's screenshot in doc/ is renewed.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { launchChromium } from './browser.mjs';
import {
  bundled, nativeFindings, nativePoem, pagePath, runBardolex, runLint, sourceDir, wasmBuild,
} from './support.mjs';

const PAGE_LIMIT = 1_000_000; // bytes
const FIRST_POEM_LIMIT = 1000; // ms from opening the page
const FRAME = 16; // ms

const decode = (bytes) => new TextDecoder().decode(bytes);
const lastLine = (bytes) => decode(bytes).trimEnd().split('\n').at(-1);
const latin1 = (bytes) => Buffer.from(bytes).toString('latin1');
const pageUrl = pathToFileURL(pagePath).href;
const shots = path.join(wasmBuild, 'screenshots');
const figures = {};

let browser;
let context;
const problems = []; // console errors, page errors and requests off the disk
before(async () => {
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  context.on('request', (request) => {
    if (!/^(file|data|blob):/.test(request.url())) problems.push(`request: ${request.url()}`);
  });
  fs.mkdirSync(shots, { recursive: true });
});
after(async () => {
  await browser?.close();
  console.log('playground figures:');
  for (const [name, value] of Object.entries(figures)) console.log(`  ${name}: ${value}`);
});

async function openPage(url = pageUrl) {
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  return page;
}

// What the page shows, read through its test hooks.
function shown(page) {
  return page.evaluate(() => {
    const hook = (id) => document.querySelector(`[data-testid="${id}"]`);
    const message = document.getElementById('message');
    return {
      vocabulary: window.bardolexPlayground.text(),
      example: hook('example').value,
      seed: hook('seed').value,
      lines: hook('lines').value,
      width: hook('width').value,
      number: hook('number').textContent,
      poem: hook('poem').textContent,
      command: hook('command').textContent,
      message: message.hidden ? null : message.textContent,
      failed: document.getElementById('poem-card').classList.contains('failed'),
      summary: document.getElementById('summary').textContent,
      findings: [...hook('findings').children].map((item) => ({
        line: Number(item.dataset.line),
        severity: item.dataset.severity,
        message: item.querySelector(':scope > button .text').textContent,
        notes: [...item.querySelectorAll('.notes > li')].map((note) => ({
          line: Number(note.dataset.line),
          message: note.querySelector('.text').textContent,
        })),
      })),
    };
  });
}

async function waitForPoem(page, text) {
  await page.waitForFunction((want) => document.querySelector('[data-testid="poem"]').textContent === want, text);
}

// The editor's text with the cursor put at `offset`, through the page.
function putCursor(page, offset) {
  return page.evaluate((at) => {
    const editor = document.querySelector('[data-testid="vocabulary"]');
    editor.focus();
    editor.setSelectionRange(at, at);
  }, offset);
}

// The first noun line of poet.txt whose noun the poem names: the place where
// a keystroke must change the poem.
function nounInPoem(vocabulary, poem) {
  const lines = vocabulary.split('\n');
  let offset = 0;
  let inNouns = false;
  for (const [index, line] of lines.entries()) {
    if (line === '&NOUNS') inNouns = true;
    else if (line === '&ENDNOUNS') break;
    else if (inNouns && !line.startsWith(';') && line.includes('(')) {
      const noun = line.slice(0, line.indexOf('(')).replace(/^the /, '');
      if (poem.toLowerCase().includes(noun.toLowerCase())) {
        return { line: index + 1, start: offset, paren: offset + line.indexOf('('), text: line };
      }
    }
    offset += line.length + 1;
  }
  throw new Error('no noun of the poem found in the vocabulary');
}

const withText = (vocabulary, at, insert, remove = 0) =>
  vocabulary.slice(0, at) + insert + vocabulary.slice(at + remove);

let page;
let state = {};
test('the first poem is the command\'s poem for the seed, within a second', async () => {
  const size = fs.statSync(pagePath).size;
  figures['page size'] = `${size} bytes (limit ${PAGE_LIMIT})`;
  assert.ok(size <= PAGE_LIMIT, `the page is ${size} bytes`);

  page = await openPage();
  const firstPoem = await page.evaluate(() => window.bardolexPlayground.firstPoem);
  figures['first poem on screen'] = `${firstPoem.toFixed(0)} ms after navigation started (limit ${FIRST_POEM_LIMIT})`;
  assert.ok(firstPoem < FIRST_POEM_LIMIT, `first poem after ${firstPoem} ms`);

  const now = await shown(page);
  assert.equal(now.vocabulary, bundled['poet.txt'].toString('utf8'));
  assert.deepEqual(await page.$$eval('[data-testid="example"] option', (options) => options.map((o) => o.textContent)),
    ['poet.txt', 'sea.txt', 'city.txt']);
  const expected = nativePoem(bundled['poet.txt'], now.seed, 6, 60);
  assert.equal(now.poem, decode(expected.text));
  assert.equal(now.number, String(expected.number));
  assert.equal(now.command, `bardolex poet.txt -S${now.seed} -L6 -W60`);
  assert.deepEqual(now.findings, nativeFindings(bundled['poet.txt']));

  await page.fill('[data-testid="seed"]', '77');
  await waitForPoem(page, decode(nativePoem(bundled['poet.txt'], 77, 6, 60).text));
  assert.equal((await shown(page)).number, '77');
});

test('a keystroke changes the poem, within a frame', async () => {
  const vocabulary = bundled['poet.txt'].toString('utf8');
  const before = await shown(page);
  const noun = nounInPoem(vocabulary, before.poem);
  await putCursor(page, noun.paren);
  await page.keyboard.type('s');
  const edited = withText(vocabulary, noun.paren, 's');
  const expected = decode(nativePoem(Buffer.from(edited), 77, 6, 60).text);
  assert.notEqual(expected, before.poem, 'the change should change the poem');
  await waitForPoem(page, expected);

  // Forty keystrokes more, typed and taken back, each timed by the page.
  await page.evaluate(() => { window.bardolexPlayground.keystrokes.length = 0; });
  const words = ' of the far hill by the sea';
  await page.keyboard.type(words.slice(0, 20), { delay: 25 });
  for (let i = 0; i < 21; ++i) await page.keyboard.press('Backspace', { delay: 10 });
  await waitForPoem(page, before.poem);
  await page.waitForFunction(() => window.bardolexPlayground.keystrokes.length >= 41);
  const strokes = await page.evaluate(() => window.bardolexPlayground.keystrokes);
  const sorted = (key) => strokes.map((s) => s[key]).sort((a, b) => a - b);
  const at = (list, q) => list[Math.min(list.length - 1, Math.floor(q * list.length))];
  const spread = (key) => {
    const list = sorted(key);
    return `median ${at(list, 0.5).toFixed(2)} ms, 95th percentile ${at(list, 0.95).toFixed(2)} ms, ` +
      `worst ${list[list.length - 1].toFixed(2)} ms`;
  };
  figures['keystroke to the poem on screen'] = `${spread('poem')} over ${strokes.length} keystrokes (limit ${FRAME})`;
  figures['keystroke to the poem and the findings on screen'] = spread('work');
  // The median keystroke is the target: on a machine busy with other work
  // the slowest ones wait for the processor, not for the page.
  assert.ok(at(sorted('poem'), 0.5) < FRAME, figures['keystroke to the poem on screen']);
  assert.equal((await shown(page)).vocabulary, vocabulary);
});

test('a broken line: its finding, and the command\'s message in the place of the poem', async () => {
  const vocabulary = bundled['poet.txt'].toString('utf8');
  const before = await shown(page);
  const noun = nounInPoem(vocabulary, before.poem);
  const marker = noun.text.slice(noun.text.indexOf('('), noun.text.indexOf(')') + 1);
  await page.evaluate(([from, to]) => {
    document.querySelector('[data-testid="vocabulary"]').setSelectionRange(from, to);
  }, [noun.paren, noun.paren + marker.length]);
  await page.keyboard.press('Delete');
  const broken = Buffer.from(withText(vocabulary, noun.paren, '', marker.length));
  await page.waitForFunction(() => document.getElementById('poem-card').classList.contains('failed'));
  // The findings follow the poem.
  await page.waitForFunction((line) => document.querySelector(`[data-testid="findings"] li[data-line="${line}"]`), noun.line);

  const now = await shown(page);
  assert.equal(now.vocabulary, broken.toString('utf8'));
  assert.deepEqual(now.findings, nativeFindings(broken));
  assert.equal(now.summary, lastLine(runLint(['poet.txt'], { 'poet.txt': broken }).output));
  assert.ok(now.findings.some((f) => f.line === noun.line && f.severity === 'error'), JSON.stringify(now.findings));
  assert.equal(now.message, decode(runBardolex(['poet.txt', '-S77'], { 'poet.txt': broken }).output));
  assert.equal(now.poem, '', 'no poem: the command writes none');
  assert.equal(now.number, '');
  assert.equal(await page.isVisible('#number-line'), false);

  // The finding takes the cursor to its line and marks it.
  await putCursor(page, 0);
  await page.click(`[data-testid="findings"] li[data-line="${noun.line}"] button`);
  const cursor = await page.evaluate(() => {
    const editor = document.querySelector('[data-testid="vocabulary"]');
    return {
      focused: document.activeElement === editor,
      line: editor.value.slice(0, editor.selectionStart).split('\n').length,
      marked: !document.getElementById('line-mark').hidden,
    };
  });
  assert.deepEqual(cursor, { focused: true, line: noun.line, marked: true });
  await page.screenshot({ path: path.join(shots, 'playground-1280-finding.png') });
  if (process.env.BARDOLEX_UPDATE_SCREENSHOT === '1') {
    await page.screenshot({ path: path.join(sourceDir, 'doc', 'playground.png') });
  }

  // Mended: the poem comes back.
  await putCursor(page, noun.paren);
  await page.keyboard.type(marker);
  await waitForPoem(page, decode(nativePoem(bundled['poet.txt'], 77, 6, 60).text));
  assert.equal((await shown(page)).failed, false);
  state = { noun };
});

test('a finding\'s notes under it, each going to its line', async () => {
  const vocabulary = bundled['poet.txt'].toString('utf8');
  // A verb header with a type name written only once: the verbs it leaves
  // unused follow as notes.
  const end = vocabulary.lastIndexOf('\n&ENDVERBS\n') + 1;
  const edited = withText(vocabulary, end, '/persn/thing/\n*sub hums for *obj\n');
  await page.fill('[data-testid="vocabulary"]', edited);
  const expected = nativeFindings(Buffer.from(edited));
  const noted = expected.find((finding) => finding.notes.length > 0);
  assert.ok(noted, JSON.stringify(expected));
  await page.waitForFunction((count) => document.querySelectorAll('[data-testid="findings"] .notes li').length === count,
    expected.reduce((sum, finding) => sum + finding.notes.length, 0));
  assert.deepEqual((await shown(page)).findings, expected);
  const note = noted.notes.find((n) => n.line > 0) ?? noted.notes[0];
  await page.click(`[data-testid="findings"] .notes li[data-line="${note.line}"] button`);
  const line = await page.evaluate(() => {
    const editor = document.querySelector('[data-testid="vocabulary"]');
    return editor.value.slice(0, editor.selectionStart).split('\n').length;
  });
  assert.equal(line, Math.max(note.line, 1));
  await page.fill('[data-testid="vocabulary"]', vocabulary);
  await waitForPoem(page, decode(nativePoem(bundled['poet.txt'], 77, 6, 60).text));
});

test('a poem line marks the lines it came from; the Variety panel has lint\'s figures', async () => {
  // The package's own explanation of the page's poem, seed 77.
  const { default: init } = await import(pathToFileURL(path.join(wasmBuild, 'npm', 'index.js')).href);
  const engine = await init();
  const poet = engine.load(bundled['poet.txt']);
  const explained = poet.explain({ seed: 77, lines: 6, width: 60 });
  poet.close();
  const marked = () => page.$$eval('.source-mark', (marks) => marks.map((mark) => Number(mark.dataset.line)));
  const cursorLine = () => page.evaluate(() => {
    const editor = document.querySelector('[data-testid="vocabulary"]');
    return editor.value.slice(0, editor.selectionStart).split('\n').length;
  });
  const linesOf = (entries) => [...new Set(entries.map((entry) => entry.line))].sort((a, b) => a - b);
  const templateOf = (entries) => entries.find((entry) => entry.kind === 'template').line;
  assert.deepEqual(await page.$$eval('[data-testid="poem"] .poem-line', (lines) => lines.map((line) => line.textContent)),
    explained.lines.map((line) => line.text));

  await page.hover('[data-testid="poem"] .poem-line >> nth=0');
  assert.deepEqual((await marked()).sort((a, b) => a - b), linesOf(explained.lines[0].entries));
  await page.click('[data-testid="poem"] .poem-line >> nth=0');
  assert.equal(await cursorLine(), templateOf(explained.lines[0].entries));
  // The keyboard reaches the same: a line focused marks, Enter goes.
  await page.focus('[data-testid="poem"] .poem-line >> nth=2');
  assert.deepEqual((await marked()).sort((a, b) => a - b), linesOf(explained.lines[2].entries));
  await page.keyboard.press('Enter');
  assert.equal(await cursorLine(), templateOf(explained.lines[2].entries));

  const { output } = runLint(['--format=json', '--stats', 'poet.txt'], { 'poet.txt': bundled['poet.txt'] });
  const stats = JSON.parse(decode(output)).stats;
  await page.waitForFunction(() => document.querySelector('#variety-figures dl') !== null, null, { timeout: 30000 });
  const panel = await page.$$eval('#variety-figures dd', (values) => values.map((value) => value.textContent));
  assert.deepEqual(panel, [stats.distinctLines, stats.distinctPoems, stats.never.length].map(
    (value) => value.toLocaleString('en-US')));
  figures['variety of poet.txt'] = `${panel[0]} distinct lines, ${panel[1]} distinct poems of ${stats.samples}`;
});

test('the share link restores everything in a new page', async () => {
  const vocabulary = bundled['poet.txt'].toString('utf8');
  await page.fill('[data-testid="lines"]', '8');
  await page.fill('[data-testid="width"]', '50');
  await putCursor(page, state.noun.paren);
  await page.keyboard.type(' the elder');
  const edited = withText(vocabulary, state.noun.paren, ' the elder');
  await waitForPoem(page, decode(nativePoem(Buffer.from(edited), 77, 8, 50).text));
  await page.waitForSelector('[data-testid="share"]:not([data-pending])');
  const href = await page.getAttribute('[data-testid="share"]', 'href');
  assert.ok(href.startsWith(`${pageUrl}#`), href);
  figures['share link'] = `${href.length - pageUrl.length} characters after the page's address for ${Buffer.byteLength(edited)} bytes of vocabulary`;

  const original = await shown(page);
  assert.equal(original.command, 'bardolex poet.txt -S77 -L8 -W50');
  const shared = await openPage(href);
  assert.deepEqual(await shown(shared), original);
  await shared.setViewportSize({ width: 390, height: 844 });
  const width = await shared.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(width <= 390, `the page is ${width} px wide at 390`);
  await shared.screenshot({ path: path.join(shots, 'playground-390.png'), fullPage: true });
  await shared.close();
  await page.screenshot({ path: path.join(shots, 'playground-1280.png'), fullPage: true });
});

test('without CompressionStream the link carries the file as it is', async () => {
  const plain = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  await plain.addInitScript(() => {
    delete window.CompressionStream;
    delete window.DecompressionStream;
  });
  try {
    const first = await plain.newPage();
    await first.goto(pageUrl);
    await first.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    await first.selectOption('[data-testid="example"]', 'city.txt');
    await first.fill('[data-testid="seed"]', '4242');
    await first.waitForSelector('[data-testid="share"]:not([data-pending])');
    const href = await first.getAttribute('[data-testid="share"]', 'href');
    assert.match(href, /&t=/);
    const second = await plain.newPage();
    await second.goto(href);
    await second.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    const restored = await shown(second);
    assert.deepEqual(restored, await shown(first));
    assert.equal(restored.poem, decode(nativePoem(bundled['city.txt'], 4242, 6, 60).text));
  } finally {
    await plain.close();
  }
});

test('the bundled vocabularies and a Latin-1 file from the disk', async () => {
  await page.selectOption('[data-testid="example"]', 'sea.txt');
  await waitForPoem(page, decode(nativePoem(bundled['sea.txt'], 77, 8, 50).text));
  assert.equal((await shown(page)).command, 'bardolex sea.txt -S77 -L8 -W50');

  const file = Buffer.from(
    '&EXCLAMATIONS\nH\xe9las\n&ENDEXCLAMATIONS\n&NOUNS\nle roi(he) /person/\nla ros\xe9e(it) /thing/\n' +
    '&ENDNOUNS\n&VERBS\n/person/thing/\n*sub aime *obj\n&ENDVERBS\n&QUALITIES\n/person/\n' +
    'le c\x9cur(it) /thing/\n&ENDQUALITIES\n', 'latin1');
  await page.setInputFiles('#file', { name: 'r\xeave.txt', mimeType: 'text/plain', buffer: file });
  await waitForPoem(page, latin1(nativePoem(file, 77, 8, 50).text));
  assert.equal((await shown(page)).example, 'r\xeave.txt');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(download.suggestedFilename(), 'r\xeave.txt');
  assert.deepEqual(fs.readFileSync(await download.path()), file);

  // A file too large to lint within a frame is brought up to date once a
  // frame while typing goes on; the last keystroke's poem is the command's.
  const lines = bundled['poet.txt'].toString('utf8').split('\n');
  const verbs = lines.slice(lines.indexOf('&VERBS') + 1, lines.indexOf('&ENDVERBS'));
  const large = [...lines.slice(0, lines.indexOf('&VERBS') + 1), ...Array(40).fill(verbs).flat(),
    ...lines.slice(lines.indexOf('&ENDVERBS'))].join('\n');
  await page.setInputFiles('#file', { name: 'large.txt', mimeType: 'text/plain', buffer: Buffer.from(large) });
  await waitForPoem(page, decode(nativePoem(Buffer.from(large), 77, 8, 50).text));
  const noun = nounInPoem(large, (await shown(page)).poem);
  await putCursor(page, noun.paren);
  await page.evaluate(() => { window.bardolexPlayground.keystrokes.length = 0; });
  await page.keyboard.type(' of the ford');
  const typed = withText(large, noun.paren, ' of the ford');
  await waitForPoem(page, decode(nativePoem(Buffer.from(typed), 77, 8, 50).text));
  assert.equal((await shown(page)).vocabulary, typed);
  await page.waitForFunction(() => window.bardolexPlayground.keystrokes.length > 0);
  const updates = (await page.evaluate(() => window.bardolexPlayground.keystrokes)).map((s) => s.work).sort((a, b) => a - b);
  figures['a large file'] = `${Buffer.byteLength(large)} bytes: 12 keystrokes, ` +
    `${updates[updates.length >> 1].toFixed(1)} ms from a key to its poem and findings (median)`;

  // The edits of poet.txt are still there when it is chosen again.
  await page.selectOption('[data-testid="example"]', 'poet.txt');
  assert.match((await shown(page)).vocabulary, / the elder\(/);
});

// poet.txt with its nouns repeated up to `size` bytes.
function largeVocabulary(size) {
  const lines = bundled['poet.txt'].toString('utf8').split('\n');
  const start = lines.indexOf('&NOUNS') + 1;
  const end = lines.indexOf('&ENDNOUNS');
  const nouns = lines.slice(start, end).filter((line) => line.includes('(')).join('\n');
  const copies = Math.ceil(size / (nouns.length + 1));
  return [...lines.slice(0, start), ...Array(copies).fill(nouns), ...lines.slice(end)].join('\n');
}

// Types `words` at `offset` of the text area and times each keystroke's
// echo: from the key to the end of the frame that shows it.
async function typeTimed(page, selector, offset, words) {
  await page.evaluate(([which, at]) => {
    window.echoes = [];
    const area = document.querySelector(which);
    if (!area.timed) {
      area.timed = true;
      area.addEventListener('keydown', (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() => setTimeout(() => window.echoes.push(performance.now() - start), 0));
      });
    }
    area.focus();
    area.setSelectionRange(at, at);
  }, [selector, offset]);
  const began = Date.now();
  await page.keyboard.type(words, { delay: 30 });
  const typed = Date.now() - began;
  await page.waitForFunction((count) => window.echoes.length >= count, words.length);
  const all = Date.now() - began;
  const echoes = (await page.evaluate(() => window.echoes)).sort((x, y) => x - y);
  const at = (q) => echoes[Math.min(echoes.length - 1, Math.floor(q * echoes.length))];
  return {
    median: at(0.5),
    all,
    text: `median ${at(0.5).toFixed(1)} ms, 95th percentile ${at(0.95).toFixed(1)} ms, ` +
      `worst ${echoes[echoes.length - 1].toFixed(1)} ms over ${echoes.length} keystrokes; ` +
      `${words.length} characters typed in ${typed} ms, all shown after ${all} ms`,
  };
}

test('typing into a 5 MB vocabulary: the keys echo as in a bare text area, the poem follows', async () => {
  const large = largeVocabulary(5 << 20);
  const words = ' of the far grey ford';
  // The browser's own cost: a bare text area, styled as the editor, holding the same text.
  const bare = await context.newPage();
  await bare.setContent('<textarea wrap="off" style="width: 600px; height: 600px; font: 13px/20px monospace; white-space: pre"></textarea>');
  await bare.$eval('textarea', (area, text) => { area.value = text; }, large);
  const noun = nounInPoem(large, decode(nativePoem(Buffer.from(large), 77, 6, 60).text));
  const browser = await typeTimed(bare, 'textarea', noun.paren, words);
  await bare.close();

  const typing = await openPage();
  await typing.fill('[data-testid="seed"]', '77');
  await typing.fill('[data-testid="lines"]', '6');
  await typing.fill('[data-testid="width"]', '60');
  // The same page with the small poet.txt, for the cost of a keystroke there.
  await typing.selectOption('[data-testid="example"]', 'sea.txt');
  const sea = bundled['sea.txt'].toString('utf8');
  const small = await typeTimed(typing, '[data-testid="vocabulary"]', sea.indexOf('('), words);
  await typing.setInputFiles('#file', { name: 'large.txt', mimeType: 'text/plain', buffer: Buffer.from(large) });
  await waitForPoem(typing, decode(nativePoem(Buffer.from(large), 77, 6, 60).text));
  const page5 = await typeTimed(typing, '[data-testid="vocabulary"]', noun.paren, words);
  const edited = withText(large, noun.paren, words);
  await waitForPoem(typing, decode(nativePoem(Buffer.from(edited), 77, 6, 60).text));
  assert.equal((await shown(typing)).vocabulary, edited);
  // The editor holds a window of the file: at its end, the numbers, the
  // cursor's place and an edit are the file's own.
  await typing.$eval('.editor .scroller', (box) => { box.scrollTop = box.scrollHeight; });
  await typing.waitForFunction(() => document.querySelector('[data-testid="vocabulary"]').offsetTop > 0);
  await typing.evaluate(() => {
    const area = document.querySelector('[data-testid="vocabulary"]');
    area.focus({ preventScroll: true });
    area.setSelectionRange(area.value.length, area.value.length);
  });
  await typing.keyboard.type(';x');
  const lineCount = edited.split('\n').length;
  const atEnd = await typing.evaluate(() => ({
    text: window.bardolexPlayground.text(),
    cursor: document.getElementById('cursor').textContent,
    numbers: document.getElementById('gutter-lines').textContent.trim().split('\n').map(Number),
  }));
  assert.equal(atEnd.text, `${edited};x`);
  assert.equal(atEnd.cursor, `Line ${lineCount}, column 3`);
  assert.equal(atEnd.numbers.at(-1), lineCount);
  await waitForPoem(typing, decode(nativePoem(Buffer.from(`${edited};x`), 77, 6, 60).text));
  // Back at the top, the first lines are there as they were.
  await typing.$eval('.editor .scroller', (box) => { box.scrollTop = 0; });
  await typing.waitForFunction(() => document.querySelector('[data-testid="vocabulary"]').offsetTop === 0);
  assert.equal(await typing.$eval('[data-testid="vocabulary"]', (area) => area.value.slice(0, 40)), edited.slice(0, 40));
  figures['keystroke echo in a 5 MB vocabulary, the page'] = page5.text;
  figures['keystroke echo in a 5 MB vocabulary, a bare text area'] = browser.text;
  figures['keystroke echo in sea.txt'] = small.text;
  // A keystroke costs the same at any size: the engine's work is in its
  // worker, and the editor holds a window of the file.
  assert.ok(page5.median < 1.5 * small.median + FRAME, `5 MB: ${page5.text}; sea.txt: ${small.text}`);
  assert.ok(page5.all < browser.all, `5 MB: ${page5.text}; a bare text area: ${browser.text}`);
  await typing.close();
});

test('keyboard alone: every control labelled and reached by Tab', async () => {
  const unlabelled = await page.evaluate(() =>
    [...document.querySelectorAll('input:not([hidden]), select, textarea, button, a[href]')]
      .filter((control) => !(control.labels?.length || control.getAttribute('aria-label') || control.textContent.trim()))
      .map((control) => control.outerHTML));
  assert.deepEqual(unlabelled, []);

  await page.evaluate(() => document.activeElement?.blur());
  const reached = new Set();
  for (let i = 0; i < 40; ++i) {
    await page.keyboard.press('Tab');
    const id = await page.evaluate(() => document.activeElement?.dataset.testid ?? document.activeElement?.id);
    if (id) reached.add(id);
  }
  for (const id of ['example', 'open', 'download', 'share', 'vocabulary', 'seed', 'lines', 'width', 'new-poem', 'command-copy']) {
    assert.ok(reached.has(id), `Tab never reaches ${id}: ${[...reached]}`);
  }
  await page.focus('[data-testid="new-poem"]');
  const seed = (await shown(page)).seed;
  await page.keyboard.press('Enter');
  await page.waitForFunction((old) => document.querySelector('[data-testid="seed"]').value !== old, seed);
  const now = await shown(page);
  await waitForPoem(page, decode(nativePoem(Buffer.from(now.vocabulary), now.seed, 8, 50).text));
});

// A share link as the page writes one, uncompressed or deflated.
function linkTo({ name = 'poet.txt', bytes, seed = '77', lines = '6', width = '60', deflated = false }) {
  const encoded = (data) => Buffer.from(data).toString('base64url');
  const params = new URLSearchParams({ n: name, s: seed, l: lines, w: width });
  params.set(deflated ? 'z' : 't', encoded(deflated ? zlib.deflateRawSync(bytes) : bytes));
  return `${pageUrl}#${params}`;
}
const settle = (p) => p.waitForSelector('[data-testid="share"]:not([data-pending])');

test('a link\'s settings out of range are refused with a message, and never kept', async () => {
  const cases = [
    { lines: '1000000', refused: /lines "1000000"/ },
    { lines: '2147483647', refused: /lines "2147483647"/ },
    { seed: '-1', refused: /seed "-1"/ },
    { width: '99999999999', refused: /width "99999999999"/ },
    { lines: 'x', seed: '4294967296', refused: /seed "4294967296", lines "x"/ },
  ];
  for (const { refused, ...settings } of cases) {
    const linked = await openPage(linkTo({ bytes: bundled['sea.txt'], name: 'sea.txt', ...settings }));
    const now = await shown(linked);
    assert.match(await linked.textContent('[data-testid="link-note"]'), refused, JSON.stringify(settings));
    assert.equal(now.lines, settings.lines ? '6' : '6');
    const seed = settings.seed ? now.seed : '77';
    assert.equal(now.seed, seed);
    assert.equal(now.width, '60');
    await waitForPoem(linked, decode(nativePoem(bundled['sea.txt'], Number(seed), 6, 60).text));
    await settle(linked);
    await linked.close();
    // The next visit, without the link, takes none of it.
    const later = await openPage();
    const kept = await shown(later);
    for (const [name, value] of Object.entries(settings)) assert.notEqual(kept[name], value, name);
    await later.close();
  }
});

test('a link\'s file name may hold anything: the findings come whatever it holds', async () => {
  const broken = Buffer.from(bundled['sea.txt'].toString('latin1').replace('&NOUNS\n', ''), 'latin1');
  for (const name of ['a\0b.txt', 'two\nlines.txt', 'x:1: error: y']) {
    const linked = await openPage(linkTo({ name, bytes: broken }));
    await linked.waitForFunction(() => document.getElementById('poem-card').classList.contains('failed'));
    await linked.waitForFunction(() => document.querySelectorAll('[data-testid="findings"] > li').length > 0);
    const now = await shown(linked);
    assert.deepEqual(now.findings, nativeFindings(broken), JSON.stringify(name));
    assert.equal(now.summary, lastLine(runLint(['poet.txt'], { 'poet.txt': broken }).output));
    assert.equal(now.message, decode(runBardolex(['poet.txt', '-S77'], { 'poet.txt': broken }).output));
    assert.equal(await linked.isDisabled('[data-testid="copy-markdown"]'), true);
    await linked.close();
  }
});

test('a link whose vocabulary expands past 8 MB is refused, and the page goes on', async () => {
  const bomb = Buffer.alloc(100 << 20, 'a');
  const href = linkTo({ bytes: bomb, deflated: true });
  figures['the 100 MB link'] = `${href.length - pageUrl.length} characters`;
  const began = Date.now();
  const linked = await openPage(href);
  figures['a 100 MB link refused after'] = `${Date.now() - began} ms`;
  assert.match(await linked.textContent('[data-testid="link-note"]'), /larger than 8 MB/);
  const now = await shown(linked);
  // The last session opens instead, with its poem or its message.
  assert.ok(now.vocabulary.length < 1 << 20 && (now.poem.length > 0 || now.message !== null), JSON.stringify(now).slice(0, 300));
  await linked.close();
});

test('a link opens beside the edits saved under its name', async () => {
  const first = await openPage();
  await first.selectOption('[data-testid="example"]', 'city.txt');
  await putCursor(first, 0);
  await first.keyboard.type('; my own note\n');
  await settle(first);
  const mine = (await shown(first)).vocabulary;
  await first.close();

  const theirs = `; their note\n${bundled['city.txt'].toString('utf8')}`;
  const linked = await openPage(linkTo({ name: 'city.txt', bytes: Buffer.from(theirs), seed: '5' }));
  const opened = await shown(linked);
  assert.equal(opened.example, 'city (shared).txt');
  assert.equal(opened.vocabulary, theirs);
  assert.equal(opened.command, "bardolex 'city (shared).txt' -S5 -L6 -W60");
  await waitForPoem(linked, decode(nativePoem(Buffer.from(theirs), 5, 6, 60).text));
  await linked.selectOption('[data-testid="example"]', 'city.txt');
  assert.equal((await shown(linked)).vocabulary, mine);
  await settle(linked);
  await linked.close();
  // Both are kept for the next visit.
  const later = await openPage();
  await later.selectOption('[data-testid="example"]', 'city.txt');
  assert.equal((await shown(later)).vocabulary, mine);
  await later.selectOption('[data-testid="example"]', 'city (shared).txt');
  assert.equal((await shown(later)).vocabulary, theirs);
  await later.close();
});

test('each input says what it takes, and the others go on working', async () => {
  const inputs = await openPage();
  await inputs.selectOption('[data-testid="example"]', 'poet.txt');
  await inputs.fill('[data-testid="seed"]', '77');
  await inputs.fill('[data-testid="lines"]', '6');
  await inputs.fill('[data-testid="width"]', '60');
  const file = Buffer.from((await shown(inputs)).vocabulary);
  await inputs.fill('[data-testid="seed"]', '4294967296');
  assert.match(await inputs.textContent('[data-testid="seed-problem"]'), /^Seed: a whole number from 0 to 4,294,967,295/);
  assert.equal(await inputs.getAttribute('[data-testid="seed"]', 'aria-invalid'), 'true');
  await inputs.fill('[data-testid="lines"]', '3');
  await waitForPoem(inputs, decode(nativePoem(file, 77, 3, 60).text));
  await inputs.fill('[data-testid="width"]', '-2147483649');
  assert.match(await inputs.textContent('[data-testid="width-problem"]'), /^Width: a whole number from -2,147,483,648 to 2,147,483,647/);
  await inputs.fill('[data-testid="seed"]', '4294967295');
  assert.equal(await inputs.isVisible('[data-testid="seed-problem"]'), false);
  await waitForPoem(inputs, decode(nativePoem(file, 4294967295, 3, 60).text));
  // Past what the page draws: the first thousand lines, said so; the
  // command keeps the count asked for.
  await inputs.fill('[data-testid="width"]', '60');
  await inputs.fill('[data-testid="lines"]', '100000');
  await waitForPoem(inputs, decode(nativePoem(file, 4294967295, 1000, 60).text));
  assert.match(await inputs.textContent('[data-testid="cap-note"]'), /at most 1,000 lines: this is the poem of -L1000; the command writes all 100,000/);
  assert.equal((await shown(inputs)).command, 'bardolex poet.txt -S4294967295 -L100000 -W60');
  await inputs.fill('[data-testid="lines"]', '6');
  assert.equal(await inputs.isVisible('[data-testid="cap-note"]'), false);
  await inputs.close();
});

test('Copy as Markdown and Save as image', async () => {
  const tools = await openPage();
  await tools.evaluate(() => {
    window.copied = [];
    navigator.clipboard.writeText = async (text) => { window.copied.push(text); };
  });
  await tools.fill('[data-testid="seed"]', '77');
  await tools.fill('[data-testid="lines"]', '6');
  const expected = decode(nativePoem(Buffer.from((await shown(tools)).vocabulary), 77, 6, (await shown(tools)).width).text);
  await waitForPoem(tools, expected);
  await tools.click('[data-testid="copy-markdown"]');
  const [markdown] = await tools.evaluate(() => window.copied);
  const [title, blank, ...verse] = markdown.replace(/\n$/, '').split('\n');
  assert.deepEqual([title, blank], ['**No. 77**', '']);
  const unescaped = verse.map((line, i) => (i < verse.length - 1 ? line.replace(/\\$/, '') : line)
    .replace(/&#32;/g, ' ').replace(/\\([!-/:-@[-`{-~])/g, '$1'));
  assert.deepEqual(unescaped, expected.replace(/\n$/, '').split('\n'));
  assert.ok(verse.slice(0, -1).every((line) => line.endsWith('\\')), 'a hard break after each line but the last');

  const [download] = await Promise.all([tools.waitForEvent('download'), tools.click('[data-testid="save-image"]')]);
  assert.equal(download.suggestedFilename(), 'poem-77.png');
  const png = fs.readFileSync(await download.path());
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const [width, height] = [png.readUInt32BE(16), png.readUInt32BE(20)];
  assert.ok(width >= 240 && height > 6 * 20, `${width} x ${height}`);
  await tools.close();
});

test('on a phone, long lines scroll sideways with a slider in sight', async () => {
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  try {
    const small = await phone.newPage();
    await small.goto(pageUrl);
    await small.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    assert.equal(await small.$eval('.editor .scroller', (box) => box.scrollWidth > box.clientWidth), true,
      'poet.txt has lines wider than a phone');
    assert.equal(await small.isVisible('[data-testid="sideways"]'), true);
    await small.$eval('[data-testid="sideways"]', (slider) => {
      slider.value = slider.max;
      slider.dispatchEvent(new Event('input'));
    });
    const scrolled = await small.$eval('.editor .scroller', (box) => box.scrollLeft);
    assert.ok(scrolled > 0, `scrolled ${scrolled} px`);
    assert.ok(await small.evaluate(() => document.documentElement.scrollWidth) <= 390);
    await small.screenshot({ path: path.join(shots, 'playground-phone.png') });
  } finally {
    await phone.close();
  }
  assert.equal(await page.isVisible('[data-testid="sideways"]'), false);
});

test('no console error and no request off the disk', () => {
  assert.deepEqual(problems, []);
});
