// Small pieces of the page: reading its inputs and files, and drawing one
// finding of the linter.

const strictUtf8 = new TextDecoder('utf-8', { fatal: true });
export const latin1Text = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join('');

export function randomSeed() {
  const word = new Uint32Array(1);
  crypto.getRandomValues(word);
  return word[0] & 0x7fffffff; // the number the header shows is the seed itself
}

// Integers as the inputs may hold them, or null.
export function readInteger(input, low, high) {
  const text = input.value.trim();
  const value = /^-?\d+$/.test(text) ? Number(text) : NaN;
  const valid = Number.isSafeInteger(value) && value >= low && value <= high;
  input.setAttribute('aria-invalid', String(!valid));
  return valid ? value : null;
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

function lineButton(line, severity, message, goToLine) {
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
