// The vocabulary editor: a plain textarea, with line numbers, the findings'
// marks and the marked line drawn beside and behind it, level as it scrolls.

const LINE_HEIGHT = 20; // px, as the editor's style sets it
const EDITOR_PADDING = 8; // px above the first line

export function makeEditor({ textarea, gutterLines, gutterMarks, lineMark, cursor }) {
  let lineCount = 0;
  let markedLine = 0;

  function syncScroll() {
    const shift = `translateY(${-textarea.scrollTop}px)`;
    gutterLines.style.transform = shift;
    gutterMarks.style.transform = shift;
    lineMark.hidden = markedLine <= 0;
    if (markedLine > 0) {
      const top = EDITOR_PADDING + (markedLine - 1) * LINE_HEIGHT - textarea.scrollTop;
      lineMark.style.transform = `translateY(${top}px)`;
    }
  }

  // The numbers are redrawn only when the count of lines changes.
  function updateGutter() {
    const text = textarea.value;
    let count = 1;
    for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) ++count;
    if (count !== lineCount) {
      lineCount = count;
      let numbers = '';
      for (let i = 1; i <= count; ++i) numbers += `${i}\n`;
      gutterLines.textContent = numbers;
    }
    syncScroll();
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

  function cursorPlace() {
    const before = textarea.value.slice(0, textarea.selectionStart);
    return { line: before.split('\n').length, column: before.length - before.lastIndexOf('\n') };
  }

  function showCursor() {
    const { line, column } = cursorPlace();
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
  function edited() {
    if (markedLine > 0 && cursorPlace().line !== markedLine) markedLine = 0;
    updateGutter();
    showCursor();
  }

  textarea.addEventListener('scroll', syncScroll, { passive: true });
  for (const type of ['keyup', 'click', 'focus']) textarea.addEventListener(type, showCursor);

  return {
    updateGutter, markFindings, goToLine, unmark, edited, showCursor,
    cursorLine: () => cursorPlace().line,
    hasMark: () => markedLine > 0,
  };
}
