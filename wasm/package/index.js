// bardolex: the poem engine compiled to WebAssembly, for node and browsers.
// Every poem, message and report is byte for byte what the bardolex command
// and bardolex-lint write for the same file and options.
import createBardolexCore from './core.js';
import wasmBase64 from './core-wasm.js';
import { BardolexError, BardolexMemoryError, startEngine } from './engine.js';

export { BardolexError, BardolexMemoryError };

/**
 * Starts one engine: its own memory and file system. Many engines may run
 * side by side; the code is compiled once.
 */
export default function init() {
  return startEngine(createBardolexCore, wasmBase64);
}
