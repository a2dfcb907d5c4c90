// The Bardolex extension: starts bardolex-lsp for poet files, and writes a
// poem from the file in the editor.
'use strict';

const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration('bardolex').get('server.path') || 'bardolex-lsp';
  client = new LanguageClient(
    'bardolex',
    'Bardolex',
    { command, args: ['--stdio'] },
    { documentSelector: [{ language: 'poet' }] },
  );
  const output = vscode.window.createOutputChannel('Bardolex poems');
  context.subscriptions.push(
    output,
    vscode.commands.registerCommand('bardolex.writePoem', async () => {
      const editor = vscode.window.activeTextEditor;
      if (!editor || editor.document.languageId !== 'poet') {
        vscode.window.showInformationMessage('Open a poet file first.');
        return;
      }
      const seed = Math.floor(Date.now() / 1000);
      try {
        const poem = await client.sendRequest('workspace/executeCommand', {
          command: 'bardolex.poem',
          arguments: [editor.document.uri.toString(), { seed }],
        });
        output.appendLine(`\n ${poem.number} \n\n${poem.text}\n`);
        output.show(true);
      } catch (error) {
        vscode.window.showErrorMessage(String(error.message || error));
      }
    }),
  );
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
