// Joins ES modules into one script: each module's imports of its siblings
// become the names that the modules before it define, and its exports plain
// declarations. For the element's classic script and the playground.
//   strip(source, file, { wasmName }) -> the module's text, as a script
export function strip(source, file, { wasmName = 'wasmBase64' } = {}) {
  let text = source.replace(/^import [^;]*? from '\.\/[\w-]+\.js';$/gm, '');
  text = text.replace(/^export default createBardolex\w*Core;?\s*$/m, '');
  text = text.replace(/^export default "/m, `const ${wasmName} = "`);
  text = text.replace(/^export \{[\w\s,]*\};$/gm, '');
  text = text.replace(/^export (default )?(async function|function|class|const) /gm, '$2 ');
  if (/^\s*(import|export) /m.test(text)) throw new Error(`${file}: an import or export is left`);
  return text;
}

// A "</script" inside a script would end it early in a page.
export const safeInPage = (script) => script.replace(/<\/(script)/gi, '<\\/$1');
