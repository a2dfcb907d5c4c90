// Debian's chromium for the browser tests, through playwright-core. CHROMIUM
// names the browser when it is not on the PATH as chromium.
import fs from 'node:fs';
import path from 'node:path';

import { chromium } from 'playwright-core';

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on the PATH: apt-get install chromium, or set CHROMIUM');
}

export function launchChromium() {
  // Chromium's sandbox cannot start as root.
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  return chromium.launch({ executablePath: findChromium(), args: root ? ['--no-sandbox'] : [] });
}
