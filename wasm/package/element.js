// <bardolex-poem>: a poem on any page, from a vocabulary at `src` or in a
// child <script type="text/plain">, with the bardolex command's bytes for
// the number it shows. Defined by importing this module.
import createBardolexPoemCore from './element-core.js';
import poemWasmBase64 from './element-core-wasm.js';
import { BardolexError, startEngine } from './engine.js';

// One engine for every element of the page, started by the first.
let engine = null;
const startPoems = () => (engine ??= startEngine(createBardolexPoemCore, poemWasmBase64));

// A vocabulary fetched once for every element that names it.
const fetched = new Map();
function fetchVocabulary(url) {
  if (!fetched.has(url)) {
    fetched.set(url, fetch(url).then(async (response) => {
      if (!response.ok) throw new Error(`Could not fetch ${url}: ${response.status} ${response.statusText}`.trim());
      return new Uint8Array(await response.arrayBuffer());
    }));
    // A failure is not kept: the next element (or the next try) asks again.
    fetched.get(url).catch(() => fetched.delete(url));
  }
  return fetched.get(url);
}

// The text of an inline vocabulary, without the line feed after its tag and
// the indentation the page's markup gave every line: a poet file's keywords
// start their lines, so only a file that could not load is changed.
export function inlineVocabulary(text) {
  const lines = text.replace(/^\r?\n/, '').split('\n');
  const indents = lines.filter((line) => line.trim() !== '').map((line) => /^[ \t]*/.exec(line)[0]);
  let common = indents[0] ?? '';
  for (const indent of indents) while (!indent.startsWith(common)) common = common.slice(0, -1);
  const body = common === '' ? lines : lines.map((line) => line.slice(common.length));
  return body.join('\n').replace(/\n[ \t\n]*$/, '\n');
}

function randomSeed() {
  const word = new Uint32Array(1);
  crypto.getRandomValues(word);
  return word[0] & 0x7fffffff; // the number shown is then the seed itself
}

// An attribute as the command's option takes it, or the reason it cannot.
function readSetting(element, name, low, high, fallback) {
  const text = element.getAttribute(name);
  if (text === null) return { value: fallback };
  const value = /^\s*-?\d+\s*$/.test(text) ? Number(text) : NaN;
  if (!Number.isSafeInteger(value) || value < low || value > high) {
    return { problem: `The ${name} attribute must be a whole number from ${low} to ${high}, not "${text}".` };
  }
  return { value };
}

const style = `
:host { display: block; }
:host([hidden]) { display: none; }
.poem { margin: 0; }
.line { display: block; white-space: pre-wrap; }
.line:empty::before { content: "\\200b"; }
.number { margin: 0 0 0.5em; }
.message { margin: 0; white-space: pre-wrap; font-family: ui-monospace, monospace; }
button { font: inherit; color: inherit; margin-top: 0.75em; }
[hidden] { display: none; }
`;

const Base = globalThis.HTMLElement ?? class {};

export class BardolexPoemElement extends Base {
  static observedAttributes = ['src', 'seed', 'lines', 'width', 'button'];

  #shadow;
  #parts;
  #source = null; // what the vocabulary came from: a URL, or an inline text
  #poet = null;
  #drawnSeed = null; // a seed drawn here, which goes before the attribute's
  #poem = null;
  #version = 0; // the latest load; older ones give up when they finish
  #watcher = null;

  constructor() {
    super();
    this.#shadow = this.attachShadow({ mode: 'open' });
    const make = (tag, part, attributes = {}) => {
      const node = document.createElement(tag);
      if (part) node.setAttribute('part', part);
      for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
      return node;
    };
    const sheet = document.createElement('style');
    sheet.textContent = style;
    const number = make('p', 'number', { class: 'number' });
    const poem = make('div', 'poem', { class: 'poem', 'aria-live': 'polite' });
    const message = make('pre', 'message', { class: 'message', role: 'alert' });
    const button = make('button', 'button', { type: 'button' });
    button.textContent = 'Another poem';
    button.addEventListener('click', () => this.next());
    number.hidden = true;
    message.hidden = true;
    button.hidden = true;
    this.#shadow.append(sheet, number, poem, message, button);
    this.#parts = { number, poem, message, button };
  }

  /** The poem shown: `{ number, text }`, text the command's bytes; null before the first. */
  get poem() {
    return this.#poem;
  }

  /** Draws another poem from the same vocabulary, with a new seed. */
  next() {
    this.#drawnSeed = randomSeed();
    this.#compose();
    return this.#poem;
  }

  connectedCallback() {
    // An inline vocabulary edited by the page's own script is read again.
    this.#watcher ??= new MutationObserver(() => {
      if (!this.hasAttribute('src')) this.#reload();
    });
    this.#watcher.observe(this, { childList: true, subtree: true, characterData: true });
    this.#parts.button.hidden = !this.hasAttribute('button');
    if (this.#poet === null) this.#reload();
  }

  disconnectedCallback() {
    this.#watcher?.disconnect();
    this.#poet?.close();
    this.#poet = null;
    this.#source = null;
    ++this.#version;
  }

  attributeChangedCallback(name, before, after) {
    if (!this.isConnected || before === after) return;
    if (name === 'button') {
      this.#parts.button.hidden = after === null;
    } else if (name === 'src') {
      this.#reload();
    } else {
      if (name === 'seed') this.#drawnSeed = null;
      this.#compose();
    }
  }

  async #reload() {
    const version = ++this.#version;
    const src = this.getAttribute('src');
    // An inline vocabulary is read once the parser has given all of it.
    if (src === null && document.readyState === 'loading') {
      document.addEventListener('DOMContentLoaded', () => this.#reload(), { once: true });
      return;
    }
    const inline = this.querySelector('script[type="text/plain"]');
    const source = src !== null ? new URL(src, document.baseURI).href : inlineVocabulary(inline?.textContent ?? '');
    if (source === this.#source && this.#poet !== null) return;
    try {
      const bx = await startPoems();
      const text = src !== null ? await fetchVocabulary(source) : source;
      if (version !== this.#version) return;
      this.#poet?.close();
      this.#poet = null;
      this.#source = source;
      this.#poet = bx.load(text);
    } catch (error) {
      if (version !== this.#version) return;
      return this.#fail(error);
    }
    this.#compose();
  }

  #compose() {
    if (this.#poet === null) return;
    if (this.#drawnSeed === null && !this.hasAttribute('seed')) this.#drawnSeed = randomSeed();
    const seed = this.#drawnSeed !== null ? { value: this.#drawnSeed } : readSetting(this, 'seed', 0, 0xffffffff);
    const lines = readSetting(this, 'lines', -0x80000000, 0x7fffffff, 6);
    const width = readSetting(this, 'width', -0x80000000, 0x7fffffff, 60);
    const problem = seed.problem ?? lines.problem ?? width.problem;
    if (problem) return this.#fail(new Error(problem));
    let poem;
    try {
      poem = this.#poet.poem({ seed: seed.value, lines: lines.value, width: width.value });
    } catch (error) {
      return this.#fail(error);
    }
    this.#poem = Object.freeze({ number: poem.number, text: poem.text });
    const { number, poem: region, message } = this.#parts;
    number.textContent = String(poem.number);
    number.hidden = false;
    message.hidden = true;
    message.textContent = '';
    // Each line of the poem ends with its line feed, the last one too.
    const lineNodes = poem.text === '' ? [] : poem.text.replace(/\n$/, '').split('\n').map((text) => {
      const line = document.createElement('span');
      line.setAttribute('part', 'line');
      line.className = 'line';
      line.textContent = text;
      return line;
    });
    region.replaceChildren(...lineNodes);
    this.dispatchEvent(new CustomEvent('poem', { detail: this.#poem, bubbles: true }));
  }

  // The engine's message (or the fetch's) in the place of the poem.
  #fail(error) {
    const text = error instanceof BardolexError ? error.output : `${error.message}\n`;
    const { number, poem, message } = this.#parts;
    this.#poem = null;
    number.hidden = true;
    poem.replaceChildren();
    message.textContent = text;
    message.hidden = false;
    this.dispatchEvent(new CustomEvent('error', { detail: { message: text } }));
  }
}

if (globalThis.customElements && !customElements.get('bardolex-poem')) {
  customElements.define('bardolex-poem', BardolexPoemElement);
}
