// The playground: a vocabulary editor whose poem and findings follow every
// keystroke, from the same engine as the command, in one page that sends
// nothing anywhere.
import { makeEditor } from './editor.js';
import { findingItem, latin1Text, randomSeed, readBytes, readInteger, shellWord } from './parts.js';
import { canCompress, readShareFragment, shareFragment } from './share.js';

const STORAGE_KEY = 'bardolex-playground';
const POEM_SIZE = 18; // px, the style's 1.12rem

const $ = (id) => document.getElementById(id);
const utf8 = new TextEncoder();

export async function startPlayground({ init, BardolexError, vocabularies }) {
  const bx = await init();
  const ui = {
    example: $('example'), open: $('open'), file: $('file'), download: $('download'),
    revert: $('revert'), share: $('share'), shareNote: $('share-note'), fileName: $('file-name'),
    textarea: $('vocabulary'), seed: $('seed'), lines: $('lines'), width: $('width'),
    newPoem: $('new-poem'), card: $('poem-card'), number: $('number'), poem: $('poem'),
    message: $('message'), command: $('command'), copy: $('command-copy'),
    findings: $('findings'), summary: $('summary'),
  };
  const editor = makeEditor({
    textarea: ui.textarea, gutterLines: $('gutter-lines'), gutterMarks: $('gutter-marks'),
    lineMark: $('line-mark'), cursor: $('cursor'),
  });
  const metrics = { firstPoem: null, keystrokes: [] };
  window.bardolexPlayground = metrics;

  // The file being edited, and where each file's text was before another
  // was chosen.
  const doc = { name: 'poet.txt', latin1: false, crlf: false };
  const originals = new Map(Object.entries(vocabularies).map(([name, text]) => [name, { text, latin1: false, crlf: false }]));
  const edits = new Map();

  function fileBytes(text = ui.textarea.value) {
    const lines = doc.crlf ? text.replace(/\n/g, '\r\n') : text;
    if (!doc.latin1) return utf8.encode(lines);
    const bytes = new Uint8Array(lines.length);
    for (let i = 0; i < lines.length; ++i) bytes[i] = lines.charCodeAt(i);
    return bytes;
  }
  // What the engine gives back, read as the file is.
  const engineOptions = () => ({ bytes: doc.latin1 });
  const asText = (value) => (typeof value === 'string' ? value : latin1Text(value));

  function addOption(name) {
    if ([...ui.example.options].some((option) => option.value === name)) return;
    const option = document.createElement('option');
    option.value = name;
    option.textContent = name;
    ui.example.append(option);
  }
  for (const name of Object.keys(vocabularies)) addOption(name);

  function currentSettings() {
    const seed = readInteger(ui.seed, 0, 0xffffffff);
    const lines = readInteger(ui.lines, -0x80000000, 0x7fffffff);
    const width = readInteger(ui.width, -0x80000000, 0x7fffffff);
    return seed === null || lines === null || width === null ? null : { seed, lines, width };
  }

  let lastFindings = [];
  let lastReport = null;
  function renderFindings(lint) {
    // Most keystrokes leave the report as it was, and the list with it.
    const report = asText(lint.report);
    if (report === lastReport) return;
    lastReport = report;
    const findings = lint.findings.map((finding) => ({
      ...finding,
      message: asText(finding.message),
      notes: finding.notes.map((note) => ({ line: note.line, message: asText(note.message) })),
    }));
    ui.findings.replaceChildren(...findings.map((finding) => findingItem(finding, editor.goToLine)));
    ui.summary.textContent = report.slice(report.lastIndexOf('\n', report.length - 2) + 1).trim();
    editor.markFindings(findings);
    lastFindings = findings;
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

  // The engine's view of the current text, loaded once per text.
  let loaded = { text: null, poet: null, failure: null };
  function reloadText() {
    const text = ui.textarea.value;
    if (text === loaded.text) return;
    loaded.poet?.close();
    const bytes = fileBytes(text);
    loaded = { text, poet: null, failure: null };
    renderFindings(bx.lint(bytes, doc.name, engineOptions()));
    try {
      loaded.poet = bx.load(bytes, engineOptions());
    } catch (error) {
      if (!(error instanceof BardolexError)) throw error;
      loaded.failure = asText(error.output);
    }
  }

  // A file that does not load, or a poem that cannot be made: the command's
  // message over the last good poem, greyed.
  function showFailure(output) {
    ui.message.textContent = output;
    ui.message.hidden = false;
    ui.card.classList.add('stale');
  }
  function recomposePoem() {
    const settings = currentSettings();
    if (settings) {
      ui.command.textContent = `bardolex ${shellWord(doc.name)} -S${settings.seed} -L${settings.lines} -W${settings.width}`;
    }
    if (loaded.failure !== null) return showFailure(loaded.failure);
    if (!settings) return;
    try {
      const poem = loaded.poet.poem(settings, engineOptions());
      ui.number.textContent = String(poem.number);
      ui.poem.textContent = asText(poem.text);
      fitPoemSoon();
      ui.message.hidden = true;
      ui.card.classList.remove('stale');
      if (metrics.firstPoem === null) metrics.firstPoem = performance.now();
    } catch (error) {
      if (!(error instanceof BardolexError)) throw error;
      showFailure(asText(error.output));
    }
  }

  function refresh() {
    reloadText();
    recomposePoem();
    scheduleSave();
  }

  // The document: a bundled vocabulary, a file from the disk or a shared one.
  function openDocument({ name, text, latin1 = false, crlf = false }) {
    edits.set(doc.name, { text: ui.textarea.value, latin1: doc.latin1, crlf: doc.crlf });
    Object.assign(doc, { name, latin1, crlf });
    addOption(name);
    ui.example.value = name;
    ui.fileName.textContent = latin1 ? `${name} (Latin-1)` : name;
    ui.textarea.value = text;
    ui.textarea.scrollTop = 0;
    ui.textarea.setSelectionRange(0, 0);
    editor.unmark();
    refresh();
    editor.edited();
    updateRevert();
  }
  function updateRevert() {
    const original = originals.get(doc.name);
    ui.revert.disabled = !original || original.text === ui.textarea.value;
  }

  // The share link follows every change, a little behind (compressing is
  // asynchronous): it is marked pending from the change until it is current.
  let shareVersion = 0;
  async function updateShare() {
    const version = ++shareVersion;
    ui.share.dataset.pending = 'true';
    const settings = currentSettings() ?? { seed: 0, lines: 6, width: 60 };
    const fragment = await shareFragment({ ...settings, ...doc, bytes: fileBytes() });
    if (version !== shareVersion) return;
    ui.share.href = `${location.href.replace(/#.*$/, '')}#${fragment}`;
    delete ui.share.dataset.pending;
  }
  async function restoreFromLink(hash) {
    let shared;
    try {
      shared = await readShareFragment(hash);
    } catch {
      ui.shareNote.textContent = canCompress ? 'This link could not be read.' : 'This browser cannot read compressed links.';
      return false;
    }
    if (!shared) return false;
    const text = shared.latin1 ? latin1Text(shared.bytes) : new TextDecoder().decode(shared.bytes);
    ui.seed.value = shared.seed ?? String(randomSeed());
    ui.lines.value = shared.lines ?? '6';
    ui.width.value = shared.width ?? '60';
    openDocument({ name: shared.name, text: text.replace(/\r\n/g, '\n'), latin1: shared.latin1, crlf: shared.crlf });
    return true;
  }

  // The last state is kept in this browser, for a reload.
  let saveTimer = 0;
  function scheduleSave() {
    clearTimeout(saveTimer);
    ui.share.dataset.pending = 'true';
    saveTimer = setTimeout(() => {
      updateShare();
      updateRevert();
      try {
        localStorage.setItem(STORAGE_KEY, JSON.stringify({
          name: doc.name, text: ui.textarea.value, latin1: doc.latin1, crlf: doc.crlf,
          seed: ui.seed.value, lines: ui.lines.value, width: ui.width.value,
        }));
      } catch {
        // Storage may be refused (private windows, file pages in some browsers).
      }
    }, 150);
  }
  function restoreSaved() {
    try {
      const saved = JSON.parse(localStorage.getItem(STORAGE_KEY) ?? 'null');
      if (!saved || typeof saved.text !== 'string' || typeof saved.name !== 'string') return false;
      ui.seed.value = saved.seed;
      ui.lines.value = saved.lines;
      ui.width.value = saved.width;
      openDocument({ name: saved.name, text: saved.text, latin1: saved.latin1 === true, crlf: saved.crlf === true });
      return true;
    } catch {
      return false;
    }
  }

  async function copyText(text, note) {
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
    ui.shareNote.textContent = note;
    setTimeout(() => { if (ui.shareNote.textContent === note) ui.shareNote.textContent = ''; }, 2500);
  }

  // Every keystroke: lint, load and poem at once, timed for the tests. A
  // file so large that this takes most of a frame is brought up to date once
  // a frame instead, however fast the typing.
  const FRAME_BUDGET = 12; // ms
  let typical = 0; // a running average, so that one slow keystroke does not count
  let catchingUp = false;
  function update(start) {
    const handled = performance.now();
    refresh();
    const done = performance.now();
    typical = 0.6 * typical + 0.4 * (done - handled);
    requestAnimationFrame(() => setTimeout(() => {
      metrics.keystrokes.push({ work: done - start, handler: done - handled, painted: performance.now() - start });
    }, 0));
  }
  ui.textarea.addEventListener('input', (event) => {
    editor.edited();
    if (typical <= FRAME_BUDGET) {
      update(event.timeStamp);
    } else if (!catchingUp) {
      catchingUp = true;
      requestAnimationFrame(() => {
        catchingUp = false;
        update(event.timeStamp);
      });
    }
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
  for (const input of [ui.seed, ui.lines, ui.width]) {
    input.addEventListener('input', () => {
      recomposePoem();
      scheduleSave();
    });
  }
  ui.newPoem.addEventListener('click', () => {
    ui.seed.value = String(randomSeed());
    recomposePoem();
    scheduleSave();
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
    if (!file) return;
    const read = readBytes(new Uint8Array(await file.arrayBuffer()));
    originals.set(file.name, read);
    edits.delete(file.name);
    openDocument({ name: file.name, ...read });
    ui.file.value = '';
  });
  ui.download.addEventListener('click', () => {
    const url = URL.createObjectURL(new Blob([fileBytes()], { type: 'text/plain' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = doc.name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  });
  ui.share.addEventListener('click', async (event) => {
    event.preventDefault();
    if (ui.share.dataset.pending) await updateShare();
    copyText(ui.share.href, 'Link copied.');
  });
  ui.copy.addEventListener('click', () => copyText(ui.command.textContent, 'Command copied.'));
  window.addEventListener('hashchange', () => restoreFromLink(location.hash));

  // The start: a shared link, else the last session, else poet.txt.
  ui.seed.value = String(randomSeed());
  if (!(await restoreFromLink(location.hash)) && !restoreSaved()) {
    openDocument({ name: 'poet.txt', ...originals.get('poet.txt') });
  }
  edits.clear();
  updateShare();
  document.documentElement.dataset.ready = 'true';
}
