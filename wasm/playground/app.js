// The playground: a vocabulary editor whose poem and findings follow every
// keystroke, from the same engine as the command running in a worker, in one
// page that sends nothing anywhere.
import { connectEngine } from './client.js';
import { makeEditor } from './editor.js';
import {
  drawPoemCard, findingItem, grouped, integerIn, latin1Text, lineButton, poemMarkdown, randomSeed, readBytes,
  readInteger, shellWord,
} from './parts.js';
import { canCompress, LinkTooLarge, readShareFragment, shareFragment } from './share.js';

const STORAGE_KEY = 'bardolex-playground';
const POEM_SIZE = 18; // px, the style's 1.12rem
// What the page draws and opens: a poem it can show at once, a vocabulary it
// can lint within a second or so.
const MOST_LINES = 1000;
const LARGEST_FILE = 8 << 20; // bytes
const MOST_STORED = 2 << 20; // characters of a file kept in this browser
const MOST_LISTED = 500; // findings in the list; the rest are counted
// The ranges that the command takes: a seed is 32 bits unsigned, the line
// count and width 32 bits signed.
const RANGES = {
  seed: [0, 0xffffffff],
  lines: [-0x80000000, 0x7fffffff],
  width: [-0x80000000, 0x7fffffff],
};
const DEFAULTS = { lines: 6, width: 60 };

const $ = (id) => document.getElementById(id);
// Writes a text only when it changes (a write costs a layout), and hides
// the element while it has none.
function setText(element, text, hide = true) {
  if (element.textContent !== text) element.textContent = text;
  if (hide) element.hidden = text === '';
}
const utf8 = new TextEncoder();

export async function startPlayground({ engineSource, vocabularies }) {
  const ui = {
    example: $('example'), open: $('open'), file: $('file'), download: $('download'),
    revert: $('revert'), share: $('share'), shareNote: $('share-note'), fileName: $('file-name'),
    textarea: $('vocabulary'), seed: $('seed'), lines: $('lines'), width: $('width'),
    newPoem: $('new-poem'), card: $('poem-card'), number: $('number'), poem: $('poem'),
    message: $('message'), command: $('command'), copy: $('command-copy'),
    findings: $('findings'), summary: $('summary'), capNote: $('cap-note'), linkNote: $('link-note'),
    copyMarkdown: $('copy-markdown'), saveImage: $('save-image'),
    varietySummary: $('variety-summary'), varietyFigures: $('variety-figures'),
  };
  const problemOf = { seed: $('seed-problem'), lines: $('lines-problem'), width: $('width-problem') };
  const editor = makeEditor({
    textarea: ui.textarea, scroller: document.querySelector('.editor .scroller'),
    gutterLines: $('gutter-lines'), gutterMarks: $('gutter-marks'),
    lineMark: $('line-mark'), cursor: $('cursor'), sideways: $('sideways'),
  });
  const metrics = { firstPoem: null, keystrokes: [] };
  window.bardolexPlayground = metrics;
  metrics.text = () => editor.text();

  // The file being edited, and where each file's text was before another
  // was chosen (kept in this browser too).
  const doc = { name: 'poet.txt', latin1: false, crlf: false };
  const originals = new Map(Object.entries(vocabularies).map(([name, text]) => [name, { text, latin1: false, crlf: false }]));
  const edits = new Map();

  function fileBytes(text = editor.text()) {
    const lines = doc.crlf ? text.replace(/\n/g, '\r\n') : text;
    if (!doc.latin1) return utf8.encode(lines);
    const bytes = new Uint8Array(lines.length);
    for (let i = 0; i < lines.length; ++i) bytes[i] = lines.charCodeAt(i);
    return bytes;
  }

  function addOption(name) {
    if ([...ui.example.options].some((option) => option.value === name)) return;
    const option = document.createElement('option');
    option.value = name;
    option.textContent = name;
    ui.example.append(option);
  }
  for (const name of Object.keys(vocabularies)) addOption(name);

  // Each input holds its own value; one that is not valid says why and
  // leaves its last valid value in use, so that the others go on working.
  const valid = { seed: 0, lines: DEFAULTS.lines, width: DEFAULTS.width };
  function readSettings() {
    for (const [name, [low, high]] of Object.entries(RANGES)) {
      const value = readInteger(ui[name], low, high);
      setText(problemOf[name], value === null
        ? `${name[0].toUpperCase()}${name.slice(1)}: a whole number from ${grouped(low)} to ${grouped(high)}; ` +
          `the poem keeps ${valid[name]}.`
        : '');
      if (value !== null) valid[name] = value;
    }
    const drawn = Math.min(valid.lines, MOST_LINES);
    setText(ui.capNote, drawn === valid.lines ? ''
      : `The page draws at most ${grouped(MOST_LINES)} lines: this is the poem of -L${MOST_LINES}; ` +
        `the command writes all ${grouped(valid.lines)}.`);
    setText(ui.command, `bardolex ${shellWord(doc.name)} -S${valid.seed} -L${valid.lines} -W${valid.width}`, false);
    return { seed: valid.seed, lines: drawn, width: valid.width };
  }

  let lastFindings = [];
  let lastReport = null;
  function renderFindings(lint) {
    // Most keystrokes leave the findings as they were, and the list with it.
    const report = JSON.stringify(lint);
    if (report === lastReport) return;
    lastReport = report;
    const listed = lint.findings.slice(0, MOST_LISTED).map((finding) => findingItem(finding, editor.goToLine));
    if (lint.findings.length > MOST_LISTED) {
      const more = document.createElement('li');
      more.className = 'more';
      more.textContent = `and ${grouped(lint.findings.length - MOST_LISTED)} more, which bardolex-lint lists`;
      listed.push(more);
    }
    ui.findings.replaceChildren(...listed);
    ui.summary.textContent = lint.summary;
    editor.markFindings(lint.findings.slice(0, MOST_LISTED));
    lastFindings = lint.findings;
  }

  // Verse is not rewrapped: a poem wider than its card is set smaller, down
  // to a size still readable, and scrolls beyond that. It is measured in the
  // next frame's own layout, before that frame paints, so that a keystroke
  // pays for no layout of its own.
  let fitPending = false;
  function fitPoemSoon() {
    if (fitPending) return;
    fitPending = true;
    requestAnimationFrame(() => {
      fitPending = false;
      ui.poem.style.removeProperty('--poem-size');
      const room = ui.poem.clientWidth;
      const wanted = ui.poem.scrollWidth;
      if (wanted > room + 1) {
        const size = Math.max(11, Math.floor(POEM_SIZE * (room / wanted) * 10) / 10);
        ui.poem.style.setProperty('--poem-size', `${size}px`);
      }
    });
  }
  let cardWidth = 0;
  new ResizeObserver(([entry]) => {
    // Only a change of width refits; the fit itself changes the height.
    if (entry.contentRect.width === cardWidth) return;
    cardWidth = entry.contentRect.width;
    fitPoemSoon();
  }).observe(ui.card);

  // The poem's lines as the composer wrote them, each marking the lines of
  // the vocabulary it came from while pointed at or focused, and going to
  // its template when clicked or entered.
  function showPoemLines(poem) {
    const rows = poem.text.split('\n');
    const sources = poem.sources ?? [];
    const total = sources.reduce((sum, source) => sum + source.rows, 0);
    if (sources.length === 0 || total !== rows.length - 1) {
      ui.poem.textContent = poem.text;
      return;
    }
    let at = 0;
    ui.poem.replaceChildren(...sources.map((source) => {
      const line = document.createElement('span');
      line.className = 'poem-line';
      line.tabIndex = 0;
      line.textContent = `${rows.slice(at, at + source.rows).join('\n')}\n`;
      at += source.rows;
      const lines = source.entries.map((entry) => entry.line);
      line.dataset.sources = lines.join(' ');
      line.title = source.entries.map((entry) => `${entry.kind} ${entry.line}`).join(', ');
      const template = source.entries.find((entry) => entry.kind === 'template')?.line ?? lines[0];
      const mark = () => editor.markSources(lines);
      const clear = () => editor.markSources([]);
      line.addEventListener('mouseenter', mark);
      line.addEventListener('focus', mark);
      line.addEventListener('mouseleave', clear);
      line.addEventListener('blur', clear);
      line.addEventListener('click', () => editor.goToLine(template));
      line.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter') return;
        event.preventDefault();
        editor.goToLine(template);
      });
      return line;
    }));
  }

  // The Variety panel: what bardolex-lint --stats reports of 10,000 poems.
  function renderVariety(stats) {
    if (stats.failure !== undefined) {
      ui.varietySummary.textContent = '';
      const none = document.createElement('p');
      none.className = 'quiet';
      none.textContent = 'No figures while the vocabulary gives no poem.';
      ui.varietyFigures.replaceChildren(none);
      return;
    }
    ui.varietySummary.textContent = `of ${grouped(stats.samples)} poems`;
    const figures = document.createElement('dl');
    for (const [term, value] of [
      ['Distinct lines', stats.distinctLines], ['Distinct poems', stats.distinctPoems],
      ['Never used', stats.never.length],
    ]) {
      const dt = document.createElement('dt');
      dt.textContent = term;
      const dd = document.createElement('dd');
      dd.textContent = grouped(value);
      figures.append(dt, dd);
    }
    const parts = [figures];
    if (stats.never.length > 0) {
      const never = document.createElement('ul');
      never.dataset.testid = 'never';
      never.append(...stats.never.slice(0, MOST_LISTED).map((entry) => {
        const item = document.createElement('li');
        const reason = entry.reason === 'rules' ? 'can never appear' : 'rare: never in the sample';
        item.append(lineButton(entry.line, 'note', `the ${entry.kind} ${reason}`, editor.goToLine));
        return item;
      }));
      parts.push(never);
    }
    if (stats.repeats.length > 0) {
      const top = stats.repeats[0];
      const repeat = document.createElement('p');
      repeat.textContent = `The line most repeated in one poem: “${top.text}”, ${top.times} times (seed ${top.seed}).`;
      parts.push(repeat);
    }
    ui.varietyFigures.replaceChildren(...parts);
  }

  // What the card shows: the poem, or what the command prints instead of it.
  let shownPoem = null;
  function showPoem(poem) {
    if (poem.failure !== undefined) {
      shownPoem = null;
      ui.message.textContent = poem.failure;
      ui.message.hidden = false;
      ui.poem.textContent = '';
      ui.number.textContent = '';
      ui.card.classList.add('failed');
      ui.copyMarkdown.disabled = true;
      ui.saveImage.disabled = true;
      return;
    }
    ui.copyMarkdown.disabled = false;
    ui.saveImage.disabled = false;
    const same = shownPoem !== null && shownPoem.text === poem.text && shownPoem.number === poem.number;
    shownPoem = poem;
    if (!same) {
      ui.number.textContent = String(poem.number);
      showPoemLines(poem);
      fitPoemSoon();
    }
    ui.message.hidden = true;
    ui.card.classList.remove('failed');
    if (metrics.firstPoem === null) metrics.firstPoem = performance.now();
  }

  // The engine, in its worker. Each keystroke's timing is kept for the
  // tests: from the key to the poem and the findings on screen.
  let pendingStrokes = [];
  let poemShownAt = 0;
  let firstResult;
  const started = new Promise((resolve) => { firstResult = resolve; });
  const engine = connectEngine(engineSource, {
    onPoem(poem) {
      if (poem) showPoem(poem);
      poemShownAt = performance.now();
    },
    onLint(lint, { behind }) {
      renderFindings(lint);
      if (behind) return;
      firstResult();
      const done = performance.now();
      for (const start of pendingStrokes) metrics.keystrokes.push({ work: done - start, poem: poemShownAt - start });
      pendingStrokes = [];
    },
    onStats(stats) {
      renderVariety(stats);
    },
    onProblem(problem) {
      showPoem({ failure: problem });
      firstResult();
    },
  });
  // The text goes to the worker as it is: the worker makes its bytes, so
  // that a large file costs the page one copy and no encoding.
  const currentText = () => ({ text: editor.text(), name: doc.name, latin1: doc.latin1, crlf: doc.crlf });

  // A large file's text is handed over after the frame that shows the
  // keystroke: copying megabytes would hold that frame up.
  let handOver = 0;
  function refresh() {
    const settings = readSettings();
    if (ui.textarea.value.length === editor.textLength()) {
      engine.submit({ text: currentText, settings });
    } else if (!handOver) {
      handOver = requestAnimationFrame(() => setTimeout(() => {
        handOver = 0;
        engine.submit({ text: currentText, settings: readSettings() });
      }, 0));
    }
    scheduleSave();
  }
  function recomposePoem() {
    engine.submit({ settings: readSettings() });
    scheduleSave();
  }

  // The document: a bundled vocabulary, a file from the disk or a shared one.
  let opened = false;
  function openDocument({ name, text, latin1 = false, crlf = false }) {
    if (opened) edits.set(doc.name, { text: editor.text(), latin1: doc.latin1, crlf: doc.crlf });
    opened = true;
    Object.assign(doc, { name, latin1, crlf });
    addOption(name);
    ui.example.value = name;
    ui.fileName.textContent = latin1 ? `${name} (Latin-1)` : name;
    editor.setText(text);
    refresh();
    updateRevert();
  }
  function updateRevert() {
    const original = originals.get(doc.name);
    ui.revert.disabled = !original || original.text === editor.text();
  }

  // A name for a shared file that keeps the edits saved under its own name.
  function nameForShared(name, text) {
    const saved = edits.get(name);
    if (!saved || saved.text === text) return name;
    const dot = name.lastIndexOf('.');
    const [stem, ending] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ''];
    for (let n = 1; ; ++n) {
      const candidate = `${stem} (shared${n > 1 ? ` ${n}` : ''})${ending}`;
      const other = edits.get(candidate);
      if (!other || other.text === text) return candidate;
    }
  }

  // The share link follows every change, a little behind (compressing is
  // asynchronous): it is marked pending from the change until it is current.
  let shareVersion = 0;
  async function updateShare() {
    const version = ++shareVersion;
    ui.share.dataset.pending = 'true';
    const fragment = await shareFragment({ ...valid, ...doc, bytes: fileBytes() });
    if (version !== shareVersion) return;
    ui.share.href = `${location.href.replace(/#.*$/, '')}#${fragment}`;
    delete ui.share.dataset.pending;
  }
  function noteLink(text) {
    ui.linkNote.textContent = text;
    ui.linkNote.hidden = text === '';
  }
  async function restoreFromLink(hash) {
    let shared;
    try {
      shared = await readShareFragment(hash, LARGEST_FILE);
    } catch (error) {
      noteLink(error instanceof LinkTooLarge
        ? `This link's vocabulary is larger than ${grouped(LARGEST_FILE >> 20)} MB, the most the page opens: it was not opened.`
        : canCompress ? 'This link could not be read.' : 'This browser cannot read compressed links.');
      return false;
    }
    if (!shared) return false;
    // A link is someone else's: its settings are held to the inputs' ranges
    // and to what the page draws, and one out of them is not used (nor kept).
    const refused = [];
    const setting = (name, text, [low, high], fallback) => {
      if (text === null) return fallback;
      const value = integerIn(text, low, high);
      if (value === null) refused.push(`${name} ${JSON.stringify(text.length > 24 ? `${text.slice(0, 24)}…` : text)}`);
      return value ?? fallback;
    };
    ui.seed.value = String(setting('seed', shared.seed, RANGES.seed, randomSeed()));
    ui.lines.value = String(setting('lines', shared.lines, [RANGES.lines[0], MOST_LINES], DEFAULTS.lines));
    ui.width.value = String(setting('width', shared.width, RANGES.width, DEFAULTS.width));
    noteLink(refused.length === 0 ? '' : `This link asks for ${refused.join(', ')}, out of the page's range ` +
      `(a seed from 0 to ${grouped(RANGES.seed[1])}, at most ${grouped(MOST_LINES)} lines, a width of 32 bits): ` +
      'the defaults are used instead.');
    const text = (shared.latin1 ? latin1Text(shared.bytes) : new TextDecoder().decode(shared.bytes)).replace(/\r\n/g, '\n');
    openDocument({ name: nameForShared(shared.name, text), text, latin1: shared.latin1, crlf: shared.crlf });
    return true;
  }

  // The state is kept in this browser, for a reload: every file edited, and
  // the settings.
  let saveTimer = 0;
  function scheduleSave() {
    clearTimeout(saveTimer);
    ui.share.dataset.pending = 'true';
    saveTimer = setTimeout(() => {
      const text = editor.text();
      // A large file's link is made when it is asked for: compressing it
      // on every pause in typing would cost more than the typing.
      if (text.length <= MOST_STORED) updateShare();
      updateRevert();
      edits.set(doc.name, { text, latin1: doc.latin1, crlf: doc.crlf });
      const documents = {};
      for (const [name, file] of edits) {
        const original = originals.get(name);
        if (file.text.length <= MOST_STORED && (!original || original.text !== file.text)) documents[name] = file;
      }
      try {
        localStorage.setItem(STORAGE_KEY, JSON.stringify({
          current: doc.name, documents, seed: ui.seed.value, lines: ui.lines.value, width: ui.width.value,
        }));
      } catch {
        // Storage may be refused (private windows, file pages in some browsers, a full quota).
      }
    }, 150);
  }
  function readSaved() {
    try {
      const saved = JSON.parse(localStorage.getItem(STORAGE_KEY) ?? 'null');
      if (!saved || typeof saved !== 'object') return null;
      // The first form kept one file.
      if (typeof saved.text === 'string' && typeof saved.name === 'string') {
        saved.current = saved.name;
        saved.documents = { [saved.name]: { text: saved.text, latin1: saved.latin1, crlf: saved.crlf } };
      }
      for (const [name, file] of Object.entries(saved.documents ?? {})) {
        if (typeof file?.text !== 'string') continue;
        edits.set(name, { text: file.text, latin1: file.latin1 === true, crlf: file.crlf === true });
        addOption(name);
      }
      return saved;
    } catch {
      return null;
    }
  }
  function restoreSaved(saved) {
    if (!saved || typeof saved.current !== 'string') return false;
    const file = edits.get(saved.current) ?? originals.get(saved.current);
    if (!file) return false;
    // Stored settings are held to the same ranges as a link's.
    ui.seed.value = integerIn(saved.seed, ...RANGES.seed) ?? String(randomSeed());
    ui.lines.value = integerIn(saved.lines, RANGES.lines[0], MOST_LINES) ?? DEFAULTS.lines;
    ui.width.value = integerIn(saved.width, ...RANGES.width) ?? DEFAULTS.width;
    openDocument({ name: saved.current, ...file });
    return true;
  }

  function note(text) {
    ui.shareNote.textContent = text;
    setTimeout(() => { if (ui.shareNote.textContent === text) ui.shareNote.textContent = ''; }, 2500);
  }
  async function copyText(text, done) {
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      const scratch = document.createElement('textarea');
      scratch.value = text;
      document.body.append(scratch);
      scratch.select();
      document.execCommand('copy');
      scratch.remove();
    }
    note(done);
  }
  function saveBlob(blob, name) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // A keystroke: the editor is brought up to date at once; the engine's
  // work goes to the worker, which gives the poem and findings when ready.
  ui.textarea.addEventListener('input', (event) => {
    editor.edited();
    pendingStrokes.push(event.timeStamp);
    refresh();
  });
  ui.textarea.addEventListener('keydown', (event) => {
    if (event.key === 'F8' && lastFindings.length > 0) {
      // The next finding after the cursor's line (Shift: the one before).
      event.preventDefault();
      const here = editor.cursorLine();
      const lines = lastFindings.map((f) => Math.max(f.line, 1));
      const next = event.shiftKey
        ? [...lines].reverse().find((line) => line < here) ?? lines[lines.length - 1]
        : lines.find((line) => line > here) ?? lines[0];
      editor.goToLine(next);
    } else if (event.key === 'Escape' && editor.hasMark()) {
      editor.unmark();
    }
  });
  for (const input of [ui.seed, ui.lines, ui.width]) input.addEventListener('input', recomposePoem);
  ui.newPoem.addEventListener('click', () => {
    ui.seed.value = String(randomSeed());
    recomposePoem();
  });
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      ui.newPoem.click();
    }
  });
  ui.example.addEventListener('change', () => {
    const name = ui.example.value;
    openDocument({ name, ...(edits.get(name) ?? originals.get(name)) });
  });
  ui.revert.addEventListener('click', () => {
    const original = originals.get(doc.name);
    if (original) openDocument({ name: doc.name, ...original });
  });
  ui.open.addEventListener('click', () => ui.file.click());
  ui.file.addEventListener('change', async () => {
    const file = ui.file.files[0];
    ui.file.value = '';
    if (!file) return;
    if (file.size > LARGEST_FILE) {
      note(`${file.name} is larger than ${grouped(LARGEST_FILE >> 20)} MB, the most the page opens: bardolex-lint and bardolex take it.`);
      return;
    }
    const read = readBytes(new Uint8Array(await file.arrayBuffer()));
    originals.set(file.name, read);
    edits.delete(file.name);
    openDocument({ name: file.name, ...read });
  });
  ui.download.addEventListener('click', () => saveBlob(new Blob([fileBytes()], { type: 'text/plain' }), doc.name));
  ui.share.addEventListener('click', async (event) => {
    event.preventDefault();
    if (ui.share.dataset.pending) await updateShare();
    copyText(ui.share.href, 'Link copied.');
  });
  ui.copy.addEventListener('click', () => copyText(ui.command.textContent, 'Command copied.'));
  ui.copyMarkdown.addEventListener('click', () => {
    if (shownPoem) copyText(poemMarkdown(shownPoem.number, shownPoem.text), 'Poem copied as Markdown.');
  });
  ui.saveImage.addEventListener('click', () => {
    if (!shownPoem) return;
    const { number, text } = shownPoem;
    drawPoemCard(ui.card, number, text).toBlob((blob) => saveBlob(blob, `poem-${number}.png`), 'image/png');
  });
  window.addEventListener('hashchange', () => restoreFromLink(location.hash));

  // The start: a shared link, else the last session, else poet.txt; the
  // files edited before are kept whichever opens.
  ui.seed.value = String(randomSeed());
  const saved = readSaved();
  if (!(await restoreFromLink(location.hash)) && !restoreSaved(saved)) {
    openDocument({ name: 'poet.txt', ...originals.get('poet.txt') });
  }
  updateShare();
  await started;
  document.documentElement.dataset.ready = 'true';
}
