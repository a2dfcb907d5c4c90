// The TextMate grammar, tokenized as Visual Studio Code does (vscode-textmate
// over the Oniguruma regular expressions): a few lines of each kind, each
// piece with the scope it must have.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const textmate = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const grammarFile = path.join(__dirname, '..', 'syntaxes', 'poet.tmLanguage.json');

async function loadGrammar() {
  const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async () =>
      textmate.parseRawGrammar(fs.readFileSync(grammarFile, 'utf8'), grammarFile),
  });
  return registry.loadGrammar('source.poet');
}

// Each line's pieces with their innermost scope, as [text, scope].
function tokenize(grammar, text) {
  let stack = textmate.INITIAL;
  return text.split('\n').map((line) => {
    const result = grammar.tokenizeLine(line, stack);
    stack = result.ruleStack;
    return result.tokens.map((token) => [
      line.slice(token.startIndex, token.endIndex),
      token.scopes[token.scopes.length - 1],
    ]);
  });
}

// The scope of `piece` on line `n`, or undefined where no token is exactly it.
function scopeOf(lines, n, piece) {
  const token = lines[n].find(([text]) => text === piece);
  return token && token[1];
}

const file = [
  '; a comment /not/ a type (he) *sub', // 0
  '&EXCLAMATIONS', //                      1
  'Alas,', //                              2
  '&ENDEXCLAMATIONS', //                   3
  '&NOUNS', //                             4
  'the king(he) /person/royal/', //        5
  '; inside a section', //                 6
  'the rose(it) /thing/', //               7
  '&ENDNOUNS', //                          8
  '&VERBS', //                             9
  '/person/thing/', //                     10
  '*sub gives *psub heart to *obj', //     11
  '&ENDVERBS', //                          12
  '&QUALITIES', //                         13
  '/person/', //                           14
  'heart(it) /thing/', //                  15
  '&ENDQUALITIES', //                      16
  ' &NOUNS', //                            17: indented, no keyword
].join('\n');

test('each kind of line gets its scopes', async () => {
  const lines = tokenize(await loadGrammar(), file);
  const cases = [
    [0, '; a comment /not/ a type (he) *sub', 'comment.line.semicolon.poet'],
    [6, '; inside a section', 'comment.line.semicolon.poet'],
    [1, '&EXCLAMATIONS', 'keyword.control.section.poet'],
    [3, '&ENDEXCLAMATIONS', 'keyword.control.section.poet'],
    [4, '&NOUNS', 'keyword.control.section.poet'],
    [16, '&ENDQUALITIES', 'keyword.control.section.poet'],
    [2, 'Alas,', 'string.unquoted.exclamation.poet'],
    [5, '(he)', 'constant.language.gender.poet'],
    [5, 'person', 'entity.name.type.poet'],
    [5, 'royal', 'entity.name.type.poet'],
    [5, '/', 'punctuation.definition.type.poet'],
    [7, '(it)', 'constant.language.gender.poet'],
    [10, 'person', 'entity.name.type.poet'],
    [10, 'thing', 'entity.name.type.poet'],
    [11, '*sub', 'variable.parameter.placeholder.poet'],
    [11, '*psub', 'variable.parameter.placeholder.poet'],
    [11, '*obj', 'variable.parameter.placeholder.poet'],
    [14, 'person', 'entity.name.type.poet'],
    [15, '(it)', 'constant.language.gender.poet'],
    [15, 'thing', 'entity.name.type.poet'],
  ];
  for (const [n, piece, scope] of cases) {
    assert.equal(scopeOf(lines, n, piece), scope, `line ${n}: ${JSON.stringify(piece)}`);
  }
  // Neighbouring tags share their slash: "/person/royal/" is two names and three slashes.
  assert.deepEqual(lines[5].slice(-5).map(([text]) => text), ['/', 'person', '/', 'royal', '/']);
  // An indented keyword is none, and a gender marker in a template is only text.
  assert.notEqual(scopeOf(lines, 17, ' &NOUNS'), 'keyword.control.section.poet');
  assert.ok(!lines[17].some(([, scope]) => scope === 'keyword.control.section.poet'));
});

test('placeholders count in templates only, markers in nouns and qualities only', async () => {
  const grammar = await loadGrammar();
  const lines = tokenize(
    grammar,
    ['&NOUNS', 'the *sub(he) /x/', '&ENDNOUNS', '&VERBS', '/x/x/', '*sub weeps (he)', '&ENDVERBS'].join('\n'),
  );
  assert.ok(!lines[1].some(([, scope]) => scope === 'variable.parameter.placeholder.poet'));
  assert.ok(!lines[5].some(([, scope]) => scope === 'constant.language.gender.poet'));
  assert.equal(scopeOf(lines, 5, '*sub'), 'variable.parameter.placeholder.poet');
});

test('the manifest names what the extension ships', () => {
  const root = path.join(__dirname, '..');
  const manifest = JSON.parse(fs.readFileSync(path.join(root, 'package.json'), 'utf8'));
  const [language] = manifest.contributes.languages;
  const [grammar] = manifest.contributes.grammars;
  assert.equal(grammar.language, language.id);
  assert.deepEqual(language.extensions, ['.poet']);
  const raw = JSON.parse(fs.readFileSync(path.join(root, grammar.path), 'utf8'));
  assert.equal(raw.scopeName, grammar.scopeName);
  const configuration = JSON.parse(fs.readFileSync(path.join(root, language.configuration), 'utf8'));
  assert.equal(configuration.comments.lineComment, ';');
  assert.ok(fs.existsSync(path.join(root, manifest.main)));
  assert.ok(manifest.activationEvents.includes(`onLanguage:${language.id}`));
  // The client needs its library at run time, not only to be packed.
  assert.ok(manifest.dependencies['vscode-languageclient']);
  for (const { command } of manifest.contributes.commands) {
    assert.match(fs.readFileSync(path.join(root, manifest.main), 'utf8'), new RegExp(`'${command}'`));
  }
});
