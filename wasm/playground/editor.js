// The vocabulary editor: a plain textarea, with line numbers, the findings'
// marks and the marked line drawn beside and behind it, level as it scrolls.
// Only the numbers in view are drawn, so that a keystroke costs the same in
// a file of any size.

const LINE_HEIGHT = 20; // px, as the editor's style sets it
const EDITOR_PADDING = 8; // px above the first line

// The line that offset `at` of `text` is on, from 1.
function linesBefore(text, at) {
  let count = 1;
  for (let i = text.indexOf('\n'); i >= 0 && i < at; i = text.indexOf('\n', i + 1)) ++count;
  return count;
}

export function makeEditor({ textarea, gutterLines, gutterMarks, lineMark, cursor, sideways }) {
  const touch = matchMedia('(pointer: coarse)');
  // The slider that scrolls long lines on a touch screen, kept level with
  // the text and as long as its widest line.
  function updateSideways() {
    if (!sideways || !touch.matches) return;
    const room = textarea.scrollWidth - textarea.clientWidth;
    sideways.hidden = room <= 0;
    sideways.max = String(Math.max(room, 0));
    sideways.value = String(textarea.scrollLeft);
  }
  sideways?.addEventListener('input', () => { textarea.scrollLeft = Number(sideways.value); });
  touch.addEventListener?.('change', updateSideways);
  new ResizeObserver(updateSideways).observe(textarea);

  let lineCount = 0;
  let markedLine = 0;

  let drawn = ''; // the numbers in view, as last drawn
  function syncScroll() {
    const top = textarea.scrollTop;
    const first = Math.min(Math.floor(top / LINE_HEIGHT), Math.max(lineCount - 1, 0));
    const last = Math.min(lineCount, first + Math.ceil(textarea.clientHeight / LINE_HEIGHT) + 2);
    let numbers = '';
    for (let i = first + 1; i <= last; ++i) numbers += `${i}\n`;
    if (numbers !== drawn) {
      drawn = numbers;
      gutterLines.textContent = numbers;
    }
    gutterLines.style.transform = `translateY(${first * LINE_HEIGHT - top}px)`;
    gutterMarks.style.transform = `translateY(${-top}px)`;
    if (sideways && !sideways.hidden) sideways.value = String(textarea.scrollLeft);
    lineMark.hidden = markedLine <= 0;
    if (markedLine > 0) {
      const top = EDITOR_PADDING + (markedLine - 1) * LINE_HEIGHT - textarea.scrollTop;
      lineMark.style.transform = `translateY(${top}px)`;
    }
  }

  function updateGutter(text = textarea.value) {
    lineCount = linesBefore(text, text.length);
    syncScroll();
    updateSideways();
  }

  // A mark in the gutter for each finding that has a line.
  function markFindings(findings) {
    gutterMarks.replaceChildren(...findings.filter((f) => f.line > 0).map((finding) => {
      const mark = document.createElement('div');
      mark.className = `gutter-mark ${finding.severity}`;
      mark.style.top = `${(finding.line - 1) * LINE_HEIGHT}px`;
      return mark;
    }));
  }

  function lineStart(line) {
    const text = textarea.value;
    let at = 0;
    for (let i = 1; i < line; ++i) {
      const next = text.indexOf('\n', at);
      if (next < 0) break;
      at = next + 1;
    }
    return at;
  }

  function cursorPlace(text = textarea.value) {
    const at = textarea.selectionStart;
    return { line: linesBefore(text, at), column: at - text.lastIndexOf('\n', at - 1) };
  }

  function showCursor(text) {
    const { line, column } = cursorPlace(typeof text === 'string' ? text : undefined);
    cursor.textContent = `Line ${line}, column ${column}`;
  }

  // Puts the cursor at the start of `line` (0, the whole file: the first
  // line), scrolls it into view and marks it.
  function goToLine(line) {
    const target = Math.max(line, 1);
    const at = lineStart(target);
    textarea.focus();
    textarea.setSelectionRange(at, at);
    const top = (target - 1) * LINE_HEIGHT;
    const view = textarea.clientHeight;
    if (top < textarea.scrollTop || top + LINE_HEIGHT > textarea.scrollTop + view) {
      textarea.scrollTop = Math.max(0, top - view / 3);
    }
    markedLine = line;
    syncScroll();
    showCursor();
  }

  function unmark() {
    markedLine = 0;
    syncScroll();
  }

  // After an edit the mark stays while the cursor stays on its line.
  function edited(text = textarea.value) {
    if (markedLine > 0 && cursorPlace(text).line !== markedLine) markedLine = 0;
    updateGutter(text);
    showCursor(text);
  }

  textarea.addEventListener('scroll', syncScroll, { passive: true });
  for (const type of ['keyup', 'click', 'focus']) textarea.addEventListener(type, showCursor);

  return {
    updateGutter, markFindings, goToLine, unmark, edited, showCursor,
    cursorLine: () => cursorPlace().line,
    hasMark: () => markedLine > 0,
  };
}
