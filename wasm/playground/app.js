// The playground: a vocabulary editor whose poem and findings follow every
// keystroke, from the same engine as the command, in one page that sends
// nothing anywhere.

const LINE_HEIGHT = 20; // px, as the editor's style sets it
const EDITOR_PADDING = 8; // px above the first line
const STORAGE_KEY = 'bardolex-playground';

const $ = (id) => document.getElementById(id);

function randomSeed() {
  const word = new Uint32Array(1);
  crypto.getRandomValues(word);
  return word[0] & 0x7fffffff; // the number the header shows is the seed itself
}

// Integers as the inputs may hold them, or null.
function readInteger(input, low, high) {
  const text = input.value.trim();
  const value = /^-?\d+$/.test(text) ? Number(text) : NaN;
  const valid = Number.isSafeInteger(value) && value >= low && value <= high;
  input.setAttribute('aria-invalid', String(!valid));
  return valid ? value : null;
}

function shellWord(word) {
  return /^[\w@%+=:,./-]+$/.test(word) ? word : `'${word.replace(/'/g, `'\\''`)}'`;
}

// Bytes to and from the URL-safe base64 of the share link.
function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}
function fromBase64Url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
async function throughStream(bytes, transform) {
  const stream = new Blob([bytes]).stream().pipeThrough(transform);
  return new Uint8Array(await new Response(stream).arrayBuffer());
}
const canCompress = typeof CompressionStream === 'function' && typeof DecompressionStream === 'function';

const utf8 = new TextEncoder();
const strictUtf8 = new TextDecoder('utf-8', { fatal: true });

export async function startPlayground({ init, BardolexError, vocabularies }) {
  const bx = await init();
  const ui = {
    example: $('example'), open: $('open'), file: $('file'), download: $('download'),
    revert: $('revert'), share: $('share'), shareNote: $('share-note'), fileName: $('file-name'),
    editor: $('vocabulary'), gutterLines: $('gutter-lines'), gutterMarks: $('gutter-marks'),
    lineMark: $('line-mark'), cursor: $('cursor'), seed: $('seed'), lines: $('lines'),
    width: $('width'), newPoem: $('new-poem'), card: $('poem-card'), number: $('number'),
    poem: $('poem'), message: $('message'), command: $('command'), copy: $('command-copy'),
    findings: $('findings'), summary: $('summary'),
  };
  const metrics = { firstPoem: null, keystrokes: [] };
  window.bardolexPlayground = metrics;

  // The file being edited. A file read from the disk that is not UTF-8 is
  // kept as Latin-1, one character a byte, and line ends as they came, so
  // that the engine and a download see its very bytes.
  const doc = { name: 'poet.txt', latin1: false, crlf: false };
  const originals = new Map(Object.entries(vocabularies).map(([name, text]) => [name, { text, latin1: false, crlf: false }]));
  const edits = new Map();

  function fileBytes(text = ui.editor.value) {
    const lines = doc.crlf ? text.replace(/\n/g, '\r\n') : text;
    if (!doc.latin1) return utf8.encode(lines);
    const bytes = new Uint8Array(lines.length);
    for (let i = 0; i < lines.length; ++i) bytes[i] = lines.charCodeAt(i);
    return bytes;
  }
  // What the engine gives back, read as the file is: Latin-1 for a Latin-1 file.
  const latin1Text = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join('');
  const engineOptions = () => ({ bytes: doc.latin1 });
  const asText = (value) => (typeof value === 'string' ? value : latin1Text(value));
  function readBytes(bytes) {
    let crlf = false;
    for (let i = bytes.indexOf(13); i >= 0 && !crlf; i = bytes.indexOf(13, i + 1)) crlf = bytes[i + 1] === 10;
    let text;
    let latin1 = false;
    try {
      text = strictUtf8.decode(bytes);
    } catch {
      latin1 = true;
      text = latin1Text(bytes);
    }
    return { text: text.replace(/\r\n/g, '\n'), latin1, crlf };
  }

  function addOption(name) {
    if ([...ui.example.options].some((option) => option.value === name)) return;
    const option = document.createElement('option');
    option.value = name;
    option.textContent = name;
    ui.example.append(option);
  }
  for (const name of Object.keys(vocabularies)) addOption(name);

  // The engine's view of the current text, loaded once per text.
  let loaded = { text: null, poet: null, failure: null };
  let lastFindings = [];

  function currentSettings() {
    const seed = readInteger(ui.seed, 0, 0xffffffff);
    const lines = readInteger(ui.lines, -0x80000000, 0x7fffffff);
    const width = readInteger(ui.width, -0x80000000, 0x7fffffff);
    return seed === null || lines === null || width === null ? null : { seed, lines, width };
  }

  function renderFindings(result) {
    const items = result.findings.map((finding) => {
      const item = document.createElement('li');
      item.dataset.line = String(finding.line);
      item.dataset.severity = finding.severity;
      const button = document.createElement('button');
      button.type = 'button';
      const where = document.createElement('span');
      where.className = 'where';
      where.textContent = finding.line > 0 ? `line ${finding.line}` : 'file';
      const severity = document.createElement('span');
      severity.className = 'severity';
      severity.textContent = finding.severity;
      const text = document.createElement('span');
      text.className = 'text';
      text.textContent = finding.message;
      button.append(where, severity, text);
      button.setAttribute('aria-label', `${finding.line > 0 ? `Line ${finding.line}` : 'The whole file'}, ${finding.severity}: ${finding.message}`);
      button.addEventListener('click', () => goToLine(finding.line));
      item.append(button);
      return item;
    });
    ui.findings.replaceChildren(...items);
    ui.summary.textContent = result.report.slice(result.report.lastIndexOf('\n', result.report.length - 2) + 1).trim();
    lastFindings = result.findings;
    const marks = result.findings.filter((f) => f.line > 0).map((finding) => {
      const mark = document.createElement('div');
      mark.className = `gutter-mark ${finding.severity}`;
      mark.style.top = `${(finding.line - 1) * LINE_HEIGHT}px`;
      return mark;
    });
    ui.gutterMarks.replaceChildren(...marks);
  }

  // Verse is not rewrapped: a poem wider than its card is set smaller,
  // down to a size still readable, and scrolls beyond that.
  const POEM_SIZE = 18; // px, the style's 1.12rem
  // Measured in the next frame's own layout, before it paints, so that a
  // keystroke pays for no layout of its own.
  let fitPending = false;
  function fitPoemSoon() {
    if (fitPending) return;
    fitPending = true;
    requestAnimationFrame(() => {
      fitPending = false;
      fitPoem();
    });
  }
  function fitPoem() {
    ui.poem.style.removeProperty('--poem-size');
    const room = ui.poem.clientWidth;
    const wanted = ui.poem.scrollWidth;
    if (wanted > room + 1) {
      const size = Math.max(11, Math.floor(POEM_SIZE * (room / wanted) * 10) / 10);
      ui.poem.style.setProperty('--poem-size', `${size}px`);
    }
  }
  let cardWidth = 0;
  new ResizeObserver(([entry]) => {
    // Only a change of width refits; the fit itself changes the height.
    if (entry.contentRect.width === cardWidth) return;
    cardWidth = entry.contentRect.width;
    fitPoemSoon();
  }).observe(ui.card);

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

  function reloadText() {
    const text = ui.editor.value;
    if (text === loaded.text) return;
    loaded.poet?.close();
    const bytes = fileBytes(text);
    loaded = { text, poet: null, failure: null };
    const lint = bx.lint(bytes, doc.name, engineOptions());
    renderFindings({
      report: asText(lint.report),
      findings: lint.findings.map((finding) => ({ ...finding, message: asText(finding.message) })),
    });
    try {
      loaded.poet = bx.load(bytes, engineOptions());
    } catch (error) {
      if (!(error instanceof BardolexError)) throw error;
      loaded.failure = asText(error.output);
    }
    updateGutter();
  }

  function refresh() {
    reloadText();
    recomposePoem();
    scheduleSave();
  }

  // Line numbers and marks, kept level with the text as it scrolls.
  let gutterCount = 0;
  function updateGutter() {
    let count = 1;
    const text = ui.editor.value;
    for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) ++count;
    if (count !== gutterCount) {
      gutterCount = count;
      let numbers = '';
      for (let i = 1; i <= count; ++i) numbers += `${i}\n`;
      ui.gutterLines.textContent = numbers;
    }
    syncScroll();
  }
  let markedLine = 0;
  function syncScroll() {
    const shift = `translateY(${-ui.editor.scrollTop}px)`;
    ui.gutterLines.style.transform = shift;
    ui.gutterMarks.style.transform = shift;
    ui.lineMark.hidden = markedLine <= 0;
    if (markedLine > 0) {
      const top = EDITOR_PADDING + (markedLine - 1) * LINE_HEIGHT - ui.editor.scrollTop;
      ui.lineMark.style.transform = `translateY(${top}px)`;
    }
  }

  function lineStart(line) {
    const text = ui.editor.value;
    let at = 0;
    for (let i = 1; i < line; ++i) {
      const next = text.indexOf('\n', at);
      if (next < 0) break;
      at = next + 1;
    }
    return at;
  }
  function cursorLine() {
    const before = ui.editor.value.slice(0, ui.editor.selectionStart);
    const line = before.split('\n').length;
    return { line, column: before.length - before.lastIndexOf('\n') };
  }
  function showCursor() {
    const { line, column } = cursorLine();
    ui.cursor.textContent = `Line ${line}, column ${column}`;
  }

  function goToLine(line) {
    const at = lineStart(Math.max(line, 1));
    ui.editor.focus();
    ui.editor.setSelectionRange(at, at);
    const top = (Math.max(line, 1) - 1) * LINE_HEIGHT;
    const view = ui.editor.clientHeight;
    if (top < ui.editor.scrollTop || top + LINE_HEIGHT > ui.editor.scrollTop + view) {
      ui.editor.scrollTop = Math.max(0, top - view / 3);
    }
    markedLine = line;
    syncScroll();
    showCursor();
  }

  // The document: a bundled vocabulary, a file from the disk or a shared one.
  function openDocument({ name, text, latin1 = false, crlf = false }) {
    if (doc.name && ui.editor.value !== undefined) edits.set(doc.name, { text: ui.editor.value, latin1: doc.latin1, crlf: doc.crlf });
    Object.assign(doc, { name, latin1, crlf });
    addOption(name);
    ui.example.value = name;
    ui.fileName.textContent = latin1 ? `${name} (Latin-1)` : name;
    ui.editor.value = text;
    ui.editor.scrollTop = 0;
    ui.editor.setSelectionRange(0, 0);
    markedLine = 0;
    updateRevert();
    refresh();
    showCursor();
  }
  function updateRevert() {
    const original = originals.get(doc.name);
    ui.revert.disabled = !original || original.text === ui.editor.value;
  }

  // Share links: #n=NAME&s=SEED&l=LINES&w=WIDTH&z=DEFLATED (or t=RAW), the
  // file's bytes in URL-safe base64; e=latin1 and r=crlf where they apply.
  let shareVersion = 0;
  async function shareLink() {
    const settings = currentSettings() ?? { seed: 0, lines: 6, width: 60 };
    const bytes = fileBytes();
    const params = new URLSearchParams({ n: doc.name, s: settings.seed, l: settings.lines, w: settings.width });
    if (doc.latin1) params.set('e', 'latin1');
    if (doc.crlf) params.set('r', 'crlf');
    if (canCompress) params.set('z', toBase64Url(await throughStream(bytes, new CompressionStream('deflate-raw'))));
    else params.set('t', toBase64Url(bytes));
    return `${location.href.replace(/#.*$/, '')}#${params}`;
  }
  async function updateShare() {
    const version = ++shareVersion;
    ui.share.dataset.pending = 'true';
    const link = await shareLink();
    if (version !== shareVersion) return;
    ui.share.href = link;
    delete ui.share.dataset.pending;
  }
  async function restoreFromLink(hash) {
    const params = new URLSearchParams(hash.replace(/^#/, ''));
    if (!params.has('z') && !params.has('t')) return false;
    try {
      const bytes = params.has('z')
        ? await throughStream(fromBase64Url(params.get('z')), new DecompressionStream('deflate-raw'))
        : fromBase64Url(params.get('t'));
      const latin1 = params.get('e') === 'latin1';
      const text = latin1 ? latin1Text(bytes) : new TextDecoder().decode(bytes);
      ui.seed.value = params.get('s') ?? String(randomSeed());
      ui.lines.value = params.get('l') ?? '6';
      ui.width.value = params.get('w') ?? '60';
      openDocument({ name: params.get('n') || 'poet.txt', text: text.replace(/\r\n/g, '\n'), latin1, crlf: params.get('r') === 'crlf' });
      return true;
    } catch (error) {
      ui.shareNote.textContent = canCompress ? 'This link could not be read.' : 'This browser cannot read compressed links.';
      return false;
    }
  }

  // The last state is kept in this browser, for a reload.
  let saveTimer = 0;
  function scheduleSave() {
    clearTimeout(saveTimer);
    ui.share.dataset.pending = 'true'; // its link is behind until updateShare() ends
    saveTimer = setTimeout(() => {
      updateShare();
      updateRevert();
      try {
        localStorage.setItem(STORAGE_KEY, JSON.stringify({
          name: doc.name, text: ui.editor.value, latin1: doc.latin1, crlf: doc.crlf,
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
      if (!saved || typeof saved.text !== 'string') return false;
      ui.seed.value = saved.seed;
      ui.lines.value = saved.lines;
      ui.width.value = saved.width;
      openDocument(saved);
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

  // Events.
  ui.editor.addEventListener('input', (event) => {
    const start = event.timeStamp;
    const handled = performance.now();
    if (markedLine > 0 && cursorLine().line !== markedLine) markedLine = 0;
    refresh();
    showCursor();
    const done = performance.now();
    requestAnimationFrame(() => setTimeout(() => {
      metrics.keystrokes.push({ work: done - start, handler: done - handled, painted: performance.now() - start });
    }, 0));
  });
  ui.editor.addEventListener('scroll', syncScroll, { passive: true });
  for (const type of ['keyup', 'click', 'focus']) ui.editor.addEventListener(type, showCursor);
  ui.editor.addEventListener('keydown', (event) => {
    if (event.key === 'F8' && lastFindings.length > 0) {
      event.preventDefault();
      const here = cursorLine().line;
      const lines = lastFindings.map((f) => Math.max(f.line, 1));
      const next = event.shiftKey
        ? [...lines].reverse().find((line) => line < here) ?? lines[lines.length - 1]
        : lines.find((line) => line > here) ?? lines[0];
      goToLine(next);
    } else if (event.key === 'Escape' && markedLine > 0) {
      markedLine = 0;
      syncScroll();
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
