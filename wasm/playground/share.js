// Share links: the vocabulary's bytes, compressed where the browser can, and
// the settings, all in the URL's fragment, which no browser sends anywhere.
//   #n=NAME&s=SEED&l=LINES&w=WIDTH&z=DEFLATED   (or t=RAW without compression)
// each in URL-safe base64; e=latin1 and r=crlf where they apply.

export const canCompress = typeof CompressionStream === 'function' && typeof DecompressionStream === 'function';

function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

async function throughStream(bytes, transform) {
  const stream = new Blob([bytes]).stream().pipeThrough(transform);
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

/** A link whose file is larger than the page opens; `size` is at least its size. */
export class LinkTooLarge extends Error {
  constructor(size) {
    super(`the file is larger than ${size} bytes`);
    this.name = 'LinkTooLarge';
    this.size = size;
  }
}

// Decompresses up to `limit` bytes, and stops there: a link of a few
// kilobytes may expand to gigabytes.
async function inflateAtMost(bytes, limit) {
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      reader.cancel().catch(() => {});
      throw new LinkTooLarge(limit);
    }
    chunks.push(value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.length;
  }
  return out;
}

// The fragment, without its '#', for a file and its settings.
export async function shareFragment({ name, bytes, seed, lines, width, latin1, crlf }) {
  const params = new URLSearchParams({ n: name, s: seed, l: lines, w: width });
  if (latin1) params.set('e', 'latin1');
  if (crlf) params.set('r', 'crlf');
  if (canCompress) {
    params.set('z', toBase64Url(await throughStream(bytes, new CompressionStream('deflate-raw'))));
  } else {
    params.set('t', toBase64Url(bytes));
  }
  return params.toString();
}

// What a fragment carries, or null when it carries no file. Throws when the
// file cannot be read back (a damaged link, or one compressed for a browser
// that cannot decompress), and LinkTooLarge for a file above `limit` bytes.
// The settings are given as the link holds them, unchecked.
export async function readShareFragment(hash, limit) {
  const params = new URLSearchParams(hash.replace(/^#/, ''));
  if (!params.has('z') && !params.has('t')) return null;
  if (!params.has('z') && params.get('t').length * 3 / 4 > limit + 3) throw new LinkTooLarge(limit);
  const bytes = params.has('z')
    ? await inflateAtMost(fromBase64Url(params.get('z')), limit)
    : fromBase64Url(params.get('t'));
  if (bytes.length > limit) throw new LinkTooLarge(limit);
  return {
    name: params.get('n') || 'poet.txt',
    bytes,
    seed: params.get('s'),
    lines: params.get('l'),
    width: params.get('w'),
    latin1: params.get('e') === 'latin1',
    crlf: params.get('r') === 'crlf',
  };
}
