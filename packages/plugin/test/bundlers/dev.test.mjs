// Vite's dev server (createServer) with the plugin, in a child process with a WebSocket client on
// the hot-update channel as a page has: a finding at start neither stops the server nor hides
// from the terminal and the overlay; a pattern's warning shows once; fixing the finding clears
// the overlay; the virtual module has the new keys after an edit; and after server.close() the
// process ends by itself.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { add, app, finding, greeting, makeApp, removeApp, start } from './harness.mjs';

// The keys of the virtual module as the dev server serves it to a page.
async function servedKeys(port) {
  const response = await fetch(`http://127.0.0.1:${port}/@id/__x00__virtual:vorn-translate/keys`);
  assert.equal(response.status, 200);
  const code = await response.text();
  return JSON.parse(/const translationKeys = (\[.*\]);/.exec(code)[1]);
}

// The next message of the hot-update channel of one of these types.
async function nextHot(child, ...types) {
  for (;;) {
    const message = await child.next();
    if (message.type === 'hot' && types.includes(message.payload.type)) return message.payload;
  }
}

for (const name of ['vite7', 'vite8']) {
  test(`${name} dev server: findings show and clear, keys update, close ends it`, async () => {
    const dir = makeApp({ ...app, 'src/bad.js': finding.source });
    const patterns = ['src/**/*.js', 'src/**'];
    const child = start(dir, 'dev.mjs', [name, JSON.stringify({ patterns })]);
    try {
      const { port } = await child.next();
      const error = await nextHot(child, 'error');
      assert.match(
        error.err.message,
        new RegExp(`src/bad.js:${finding.line}:${finding.column}: ${finding.message}`),
      );
      assert.equal(error.err.id, path.join(dir, 'src/bad.js'));
      assert.deepEqual(error.err.loc, {
        file: error.err.id,
        line: finding.line,
        column: finding.column16 + 1,
      });
      assert.match(
        child.output(),
        new RegExp(`src/bad.js:${finding.line}:${finding.column}: ${finding.message}`),
      );
      assert.deepEqual(await servedKeys(port), []);

      fs.rmSync(path.join(dir, 'src/bad.js'));
      assert.equal((await nextHot(child, 'full-reload', 'update')).type, 'full-reload');
      assert.match(child.output(), /no more findings \(1 key\)/);
      assert.deepEqual(await servedKeys(port), ['Hello']);

      add(dir, 'src/greeting.js', greeting('Hello again'));
      await nextHot(child, 'full-reload', 'update');
      assert.deepEqual(await servedKeys(port), ['Hello again']);

      assert.deepEqual(await child.close(), { code: 0, signal: null }, child.output());
      assert.equal(
        child.output().split('takes any extension').length,
        2,
        'one warning of the patterns',
      );
    } finally {
      child.kill();
      removeApp(dir);
    }
  });
}
