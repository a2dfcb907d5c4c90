// The vocabulary editor: a plain textarea, with line numbers, the findings'
// marks and the marked line drawn beside and behind it, level as it scrolls.
// The textarea holds a window of a few thousand lines around the view, in a
// box as tall as the whole file, and only the numbers in view are drawn: a
// browser's textarea lays out all of its text at every keystroke, so a
// keystroke then costs the same in a file of any size.

const LINE_HEIGHT = 20; // px, as the editor's style sets it
const EDITOR_PADDING = 8; // px above the first line
const WINDOW_LINES = 3000; // lines in the textarea at most, about the view
const MARGIN_LINES = 600; // a view this near the window's edge moves it
const WINDOW_CHARACTERS = 1 << 20; // a paste past this moves the window too

// The count of line feeds in `text` before offset `at`.
function feedsBefore(text, at = text.length) {
  let count = 0;
  for (let i = text.indexOf('\n'); i >= 0 && i < at; i = text.indexOf('\n', i + 1)) ++count;
  return count;
}

// The offset where line `line` (from 0) of `text` starts, or its length.
function lineOffset(text, line) {
  let at = 0;
  for (let i = 0; i < line; ++i) {
    const next = text.indexOf('\n', at);
    if (next < 0) return text.length;
    at = next + 1;
  }
  return at;
}

export function makeEditor({ textarea, scroller, gutterLines, gutterMarks, lineMark, cursor, sideways }) {
  // The box as tall as the file, in which the textarea sits at its window.
  const sizer = document.createElement('div');
  sizer.className = 'sizer';
  scroller.append(sizer);
  sizer.append(lineMark, textarea);

  // The text outside the window, and the count of its line feeds.
  let before = '';
  let after = '';
  let feedsAbove = 0; // = the first line of the window, from 0
  let feedsBelow = 0;
  let lineCount = 1;
  let markedLine = 0;
  let widest = 0; // the textarea's width, grown while typing

  const text = () => before + textarea.value + after;

  const touch = matchMedia('(pointer: coarse)');
  // The slider that scrolls long lines on a touch screen, kept level with
  // the text and as long as its widest line.
  function updateSideways() {
    if (!sideways || !touch.matches) return;
    const room = scroller.scrollWidth - scroller.clientWidth;
    sideways.hidden = room <= 0;
    sideways.max = String(Math.max(room, 0));
    sideways.value = String(scroller.scrollLeft);
  }
  sideways?.addEventListener('input', () => { scroller.scrollLeft = Number(sideways.value); });
  touch.addEventListener?.('change', updateSideways);

  let character = 0;
  function characterWidth() {
    if (!character) {
      const measure = document.createElement('canvas').getContext('2d');
      measure.font = getComputedStyle(textarea).font;
      character = measure.measureText('M').width || 8;
    }
    return character;
  }

  // The sizes that follow the text: the box, the textarea's height and width.
  function layout(shrink = false) {
    const value = textarea.value;
    const windowFeeds = feedsBefore(value);
    lineCount = feedsAbove + windowFeeds + feedsBelow + 1;
    sizer.style.height = `${lineCount * LINE_HEIGHT + 2 * EDITOR_PADDING}px`;
    textarea.style.top = `${feedsAbove * LINE_HEIGHT}px`;
    textarea.style.height = `${(windowFeeds + 1) * LINE_HEIGHT + 2 * EDITOR_PADDING}px`;
    if (shrink) {
      widest = 0;
      textarea.style.width = '100%';
    } else {
      // Measuring the textarea costs a layout of it: only when the line
      // typed on may have grown past the width.
      const at = textarea.selectionStart;
      const line = value.indexOf('\n', at) - value.lastIndexOf('\n', at - 1);
      if ((line + 8) * characterWidth() < Math.max(widest, textarea.clientWidth)) return;
    }
    const wanted = textarea.scrollWidth;
    if (wanted > widest && wanted > textarea.clientWidth) {
      widest = wanted;
      textarea.style.width = `${wanted}px`;
    }
  }

  // Puts the window about line `center` (from 0), the cursor kept where it
  // was in the file.
  function moveWindow(center) {
    const whole = text();
    const focused = document.activeElement === textarea;
    const start = before.length + textarea.selectionStart;
    const end = before.length + textarea.selectionEnd;
    const first = Math.max(0, center - (WINDOW_LINES >> 2));
    const from = lineOffset(whole, first);
    const to = lineOffset(whole.slice(from), WINDOW_LINES) + from;
    before = whole.slice(0, from);
    after = whole.slice(to);
    feedsAbove = first === 0 ? 0 : feedsBefore(before);
    feedsBelow = feedsBefore(after);
    textarea.value = whole.slice(from, to);
    const inside = (at) => Math.min(Math.max(at - from, 0), to - from);
    textarea.setSelectionRange(inside(start), inside(end));
    if (focused && document.activeElement !== textarea) textarea.focus({ preventScroll: true });
    layout(true);
  }

  // The window follows the view; the numbers in view are drawn.
  let drawn = '';
  function syncScroll() {
    const top = scroller.scrollTop;
    const viewFirst = Math.floor(Math.max(0, top - EDITOR_PADDING) / LINE_HEIGHT);
    const viewLines = Math.ceil(scroller.clientHeight / LINE_HEIGHT) + 2;
    const windowLast = lineCount - feedsBelow;
    if ((feedsAbove > 0 && viewFirst < feedsAbove + MARGIN_LINES) ||
        (feedsBelow > 0 && viewFirst + viewLines > windowLast - MARGIN_LINES)) {
      moveWindow(viewFirst);
    }
    const first = Math.min(viewFirst, Math.max(lineCount - 1, 0));
    const last = Math.min(lineCount, first + viewLines);
    let numbers = '';
    for (let i = first + 1; i <= last; ++i) numbers += `${i}\n`;
    if (numbers !== drawn) {
      drawn = numbers;
      gutterLines.textContent = numbers;
    }
    gutterLines.style.transform = `translateY(${first * LINE_HEIGHT - top}px)`;
    gutterMarks.style.transform = `translateY(${-top}px)`;
    if (sideways && !sideways.hidden) sideways.value = String(scroller.scrollLeft);
    lineMark.hidden = markedLine <= 0;
    if (markedLine > 0) lineMark.style.top = `${EDITOR_PADDING + (markedLine - 1) * LINE_HEIGHT}px`;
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

  function cursorPlace() {
    const value = textarea.value;
    const at = textarea.selectionStart;
    // The window starts at a line's start.
    const column = at - value.lastIndexOf('\n', at - 1);
    return { line: feedsAbove + feedsBefore(value, at) + 1, column };
  }

  function showCursor() {
    const { line, column } = cursorPlace();
    cursor.textContent = `Line ${line}, column ${column}`;
  }

  // Puts the cursor at the start of `line` (0, the whole file: the first
  // line), scrolls it into view and marks it.
  function goToLine(line) {
    const target = Math.min(Math.max(line, 1), lineCount);
    if (target - 1 < feedsAbove || target - 1 >= lineCount - feedsBelow) moveWindow(target - 1);
    const at = lineOffset(textarea.value, target - 1 - feedsAbove);
    textarea.focus({ preventScroll: true });
    textarea.setSelectionRange(at, at);
    const top = EDITOR_PADDING + (target - 1) * LINE_HEIGHT;
    const view = scroller.clientHeight;
    if (top < scroller.scrollTop || top + LINE_HEIGHT > scroller.scrollTop + view) {
      scroller.scrollTop = Math.max(0, top - view / 3);
    }
    scroller.scrollLeft = 0;
    markedLine = line;
    syncScroll();
    showCursor();
  }

  function unmark() {
    markedLine = 0;
    syncScroll();
  }

  // The lines a poem's line came from, marked behind the text until the
  // next call; none clears them.
  const sourceMarks = document.createElement('div');
  sourceMarks.className = 'source-marks';
  sizer.prepend(sourceMarks);
  function markSources(lines) {
    sourceMarks.replaceChildren(...[...new Set(lines)].filter((line) => line > 0).map((line) => {
      const mark = document.createElement('div');
      mark.className = 'source-mark';
      mark.dataset.line = String(line);
      mark.style.top = `${EDITOR_PADDING + (line - 1) * LINE_HEIGHT}px`;
      return mark;
    }));
  }

  // A new file: the window at its start.
  function setText(value) {
    before = '';
    after = value;
    textarea.value = '';
    feedsAbove = 0;
    feedsBelow = feedsBefore(after);
    moveWindow(0);
    textarea.setSelectionRange(0, 0);
    scroller.scrollTop = 0;
    scroller.scrollLeft = 0;
    markedLine = 0;
    syncScroll();
    updateSideways();
    showCursor();
  }

  // After an edit the mark stays while the cursor stays on its line.
  function edited() {
    if (textarea.value.length > WINDOW_CHARACTERS) moveWindow(cursorPlace().line - 1);
    else layout();
    if (markedLine > 0 && cursorPlace().line !== markedLine) markedLine = 0;
    syncScroll();
    updateSideways();
    showCursor();
  }

  // The cursor carried past the window's edge by the keyboard takes the
  // window with it.
  function followCursor() {
    const { line } = cursorPlace();
    const windowLast = lineCount - feedsBelow;
    if ((feedsAbove > 0 && line - 1 < feedsAbove + 2) || (feedsBelow > 0 && line > windowLast - 2)) {
      moveWindow(line - 1);
    }
    showCursor();
  }

  scroller.addEventListener('scroll', syncScroll, { passive: true });
  textarea.addEventListener('keyup', followCursor);
  for (const type of ['click', 'focus']) textarea.addEventListener(type, showCursor);
  new ResizeObserver(() => { syncScroll(); updateSideways(); }).observe(scroller);

  return {
    text, setText, markFindings, markSources,
    // The file's length, without making it (it is the window's for a small file).
    textLength: () => before.length + textarea.value.length + after.length, goToLine, unmark, edited, showCursor,
    cursorLine: () => cursorPlace().line,
    hasMark: () => markedLine > 0,
  };
}
