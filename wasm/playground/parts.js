// Small pieces of the page: reading its inputs and files, and drawing one
// finding of the linter.

const strictUtf8 = new TextDecoder('utf-8', { fatal: true });
export const latin1Text = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join('');

export function randomSeed() {
  const word = new Uint32Array(1);
  crypto.getRandomValues(word);
  return word[0] & 0x7fffffff; // the number the header shows is the seed itself
}

// An integer as an input may hold it, or null; the input is marked invalid
// when it holds anything else.
export function readInteger(input, low, high) {
  const text = input.value.trim();
  const value = /^-?\d+$/.test(text) ? Number(text) : NaN;
  const valid = Number.isSafeInteger(value) && value >= low && value <= high;
  input.setAttribute('aria-invalid', String(!valid));
  return valid ? value : null;
}

// An integer as a share link may give it, or null.
export function integerIn(text, low, high) {
  const value = typeof text === 'string' && /^-?\d+$/.test(text) ? Number(text) : NaN;
  return Number.isSafeInteger(value) && value >= low && value <= high ? value : null;
}

export const grouped = (value) => value.toLocaleString('en-US');

// The poem as Markdown: its number, then its lines with a hard break after
// each but the last, every character that Markdown would read as markup
// escaped.
export function poemMarkdown(number, text) {
  const escape = (line) => line
    .replace(/[\\`*_{}[\]<>|~#!]/g, (c) => `\\${c}`)
    .replace(/^(\s*)([-+=]|\d+[.)])(?=\s|$)/, (all, space, mark) => `${space}${mark.replace(/[-+=.)]/, (c) => `\\${c}`)}`)
    .replace(/^ {4,}/, (spaces) => '&#32;'.repeat(spaces.length - 3) + '   ');
  const lines = text.replace(/\n$/, '').split('\n');
  return `**No. ${number}**\n\n${lines.map(escape).join('\\\n')}\n`;
}

// Draws the poem card, as the page shows it, on a canvas of its own.
export function drawPoemCard(card, number, text) {
  const style = getComputedStyle(card);
  const poemStyle = getComputedStyle(card.querySelector('pre.poem'));
  const numberStyle = getComputedStyle(card.querySelector('.number'));
  const scale = Math.max(1, Math.min(3, window.devicePixelRatio || 1));
  const pad = 32;
  const lineHeight = parseFloat(poemStyle.lineHeight) || 28;
  const lines = text.replace(/\n$/, '').split('\n');
  const measure = document.createElement('canvas').getContext('2d');
  measure.font = `${poemStyle.fontSize} ${poemStyle.fontFamily}`;
  const width = Math.ceil(Math.max(240, ...lines.map((line) => measure.measureText(line).width)) + 2 * pad);
  const height = Math.ceil(2 * pad + 32 + lines.length * lineHeight);
  const canvas = document.createElement('canvas');
  canvas.width = width * scale;
  canvas.height = height * scale;
  const g = canvas.getContext('2d');
  g.scale(scale, scale);
  g.fillStyle = style.backgroundColor;
  g.fillRect(0, 0, width, height);
  g.textBaseline = 'top';
  g.fillStyle = numberStyle.color;
  g.font = `italic ${numberStyle.fontSize} ${numberStyle.fontFamily}`;
  g.fillText(`No. ${number}`, pad, pad);
  g.fillStyle = poemStyle.color;
  g.font = `${poemStyle.fontSize} ${poemStyle.fontFamily}`;
  lines.forEach((line, i) => g.fillText(line, pad, pad + 32 + i * lineHeight + (lineHeight - parseFloat(poemStyle.fontSize)) / 2));
  return canvas;
}

export function shellWord(word) {
  return /^[\w@%+=:,./-]+$/.test(word) ? word : `'${word.replace(/'/g, `'\\''`)}'`;
}

// A file's bytes as the editor holds them: UTF-8, or else Latin-1, one
// character a byte; CR LF line ends are remembered and given back.
export function readBytes(bytes) {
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

// One finding of the linter, and its notes under it; a click on either goes
// to its line.
export function findingItem(finding, goToLine) {
  const item = document.createElement('li');
  item.dataset.line = String(finding.line);
  item.dataset.severity = finding.severity;
  item.append(lineButton(finding.line, finding.severity, finding.message, goToLine));
  if (finding.notes.length > 0) {
    const notes = document.createElement('ul');
    notes.className = 'notes';
    notes.append(...finding.notes.map((note) => {
      const entry = document.createElement('li');
      entry.dataset.line = String(note.line);
      entry.append(lineButton(note.line, 'note', note.message, goToLine));
      return entry;
    }));
    item.append(notes);
  }
  return item;
}

export function lineButton(line, severity, message, goToLine) {
  const button = document.createElement('button');
  button.type = 'button';
  const parts = [
    ['where', line > 0 ? `line ${line}` : 'file'],
    ['severity', severity],
    ['text', message],
  ].map(([name, text]) => {
    const part = document.createElement('span');
    part.className = name;
    part.textContent = text;
    return part;
  });
  button.append(...parts);
  const where = line > 0 ? `Line ${line}` : 'The whole file';
  button.setAttribute('aria-label', `${where}, ${severity}: ${message}`);
  button.addEventListener('click', () => goToLine(line));
  return button;
}
