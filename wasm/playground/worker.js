// The page's engine, in a worker of its own: the same WebAssembly package,
// so that lint, load and poem never hold up typing. Each job names a text
// (when it changed) and the settings; the poem goes back first, then the
// findings, which take longer.
//   { id, text?: { text, name, latin1, crlf }, settings?: { seed, lines, width } }
//   -> { id, poem?: { number, text, sources } | { failure } }, then for a text
//      { id, lint } and, once the text has settled, { id, stats }, unless a
//      newer text came first. `sources` has, for each line the composer wrote,
//      how many lines of the poem it took and the file lines that made it.
import { latin1Text } from './parts.js';

// How long the text must stay as it is before its poems are measured.
const SETTLE_MS = 500;

export function startWorker({ init, BardolexError }) {
  let engine = null;
  const ready = init().then((started) => { engine = started; });
  let current = { poet: null, failure: null, latin1: false, bytes: null, name: '' };
  const asText = (value) => (typeof value === 'string' ? value : latin1Text(value));
  // What the command prints where it ends with a message.
  const messageOf = (error) => {
    if (error instanceof BardolexError) return asText(error.output);
    return `${error.message}\n`;
  };

  // The file's bytes, as the editor's text stands for them: UTF-8, or
  // Latin-1 one byte a character, with its CR LF line ends given back.
  function fileBytes({ text, latin1, crlf }) {
    const lines = crlf ? text.replace(/\n/g, '\r\n') : text;
    if (!latin1) return new TextEncoder().encode(lines);
    const bytes = new Uint8Array(lines.length);
    for (let i = 0; i < lines.length; ++i) bytes[i] = lines.charCodeAt(i);
    return bytes;
  }

  function load(file) {
    const { name, latin1 } = file;
    const bytes = fileBytes(file);
    current.poet?.close();
    current = { poet: null, failure: null, latin1, bytes, name };
    try {
      current.poet = engine.load(bytes, { bytes: latin1 });
    } catch (error) {
      current.failure = messageOf(error);
    }
  }

  function compose(settings) {
    if (current.failure !== null) return { failure: current.failure };
    if (current.poet === null) return null;
    try {
      const poem = current.poet.poem(settings, { bytes: current.latin1 });
      return { number: poem.number, text: asText(poem.text), sources: sourcesOf(settings) };
    } catch (error) {
      return { failure: messageOf(error) };
    }
  }

  // Where each line of the poem comes from. The explained texts may differ
  // from the poem's bytes where these are not UTF-8, but never in their line
  // feeds, so each composer's line is told by how many lines it took.
  function sourcesOf(settings) {
    return current.poet.explain(settings).lines.map((line) => ({
      rows: line.text.split('\n').length - 1,
      entries: line.entries,
    }));
  }

  // The figures of bardolex-lint --stats, for the page's Variety panel.
  function stats() {
    if (current.poet === null) return { failure: current.failure ?? '' };
    try {
      return current.poet.stats();
    } catch (error) {
      return { failure: messageOf(error) };
    }
  }

  function lint() {
    const result = engine.lint(current.bytes, current.name, { bytes: current.latin1, report: false });
    // The summary line of bardolex-lint's report.
    const count = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;
    return {
      summary: `${count(result.errors, 'error')}, ${count(result.warnings, 'warning')}`,
      findings: result.findings.map((finding) => ({
        line: finding.line,
        severity: finding.severity,
        message: asText(finding.message),
        notes: finding.notes.map((note) => ({ line: note.line, message: asText(note.message) })),
      })),
    };
  }

  // The poem goes back at once; the findings after a pause in which a newer
  // text may arrive, and then they are not worked out for this one at all.
  let textVersion = 0;
  self.addEventListener('message', async ({ data }) => {
    await ready;
    try {
      const mine = data.text ? ++textVersion : 0;
      if (data.text) load(data.text);
      self.postMessage({ id: data.id, poem: data.settings ? compose(data.settings) : undefined });
      if (!data.text) return;
      await new Promise((resolve) => setTimeout(resolve, 0));
      if (mine !== textVersion) return;
      self.postMessage({ id: data.id, lint: lint() });
      // The variety of many poems waits until the typing pauses.
      await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
      if (mine !== textVersion) return;
      self.postMessage({ id: data.id, stats: stats() });
    } catch (error) {
      self.postMessage({ id: data.id, problem: messageOf(error) });
    }
  });
}
