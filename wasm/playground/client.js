// The page's side of the engine's worker: one poem at a time, and while one
// is worked out only the newest text and settings wait, so that stale work
// is never started. A text is taken from the editor only when its job starts.

export function connectEngine(source, { onPoem, onLint, onStats, onProblem }) {
  const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
  let worker;
  try {
    worker = new Worker(url);
  } catch (error) {
    // A browser that makes no worker from the page's own script.
    const message = `This browser could not start the engine: ${error.message}\n`;
    setTimeout(() => onProblem(message), 0);
    return { submit() {} };
  }
  let running = null; // the job the worker has
  let waiting = null; // { text: () => {...} | null, settings }
  let count = 0;

  function start(job) {
    const text = job.text ? job.text() : undefined;
    running = { id: ++count };
    if (text) lastText = running.id;
    worker.postMessage({ id: running.id, text, settings: job.settings });
  }

  let lastText = 0; // the job of the newest text sent
  worker.addEventListener('message', ({ data }) => {
    if (data.lint) onLint(data.lint, { behind: data.id !== lastText || (waiting?.text ?? null) !== null });
    if (data.stats && data.id === lastText) onStats(data.stats);
    if (data.problem) onProblem(data.problem);
    if (!('poem' in data) || !running || data.id !== running.id) return;
    // The poem is back: the worker takes the next job while it works out
    // this one's findings, which it drops when that job brings a new text.
    onPoem(data.poem, { behind: waiting !== null });
    running = null;
    if (waiting) {
      const job = waiting;
      waiting = null;
      start(job);
    }
  });
  // A worker that fails (its memory refused, say) takes no more jobs.
  worker.addEventListener('error', (event) => {
    onProblem(`The engine stopped (${event.message ?? 'an error'}): reload the page.\n`);
    running = { id: -1 };
  });

  return {
    // A new text (a function that gives the file, called when the job
    // starts) and/or new settings.
    submit({ text = null, settings = null }) {
      const job = {
        text: text ?? waiting?.text ?? null,
        settings: settings ?? waiting?.settings ?? null,
      };
      if (running) waiting = job;
      else start(job);
    },
  };
}
