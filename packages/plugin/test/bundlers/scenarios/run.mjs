// A child process of the tests: `node run.mjs BUNDLER build|watch OPTIONS` in an app's folder.
// Sends each build's result to the parent ({ errors, warnings, keys, file, asset }); in watch
// mode, closes the watcher when the parent says 'close' and then must end by itself: its channel
// to the parent does not hold it open.
import fs from 'node:fs';
import { build, bundleKeys, watch } from './bundlers.mjs';

const [name, mode, json] = process.argv.slice(2);
const options = JSON.parse(json);
const read = (file) => (fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : null);

function result(outcome) {
  let keys = null;
  try {
    keys = bundleKeys();
  } catch {
    // no bundle: the build failed
  }
  const file = options.keys?.file ? read(options.keys.file) : null;
  const asset = options.keys?.asset ? read(`dist/${options.keys.asset}`) : null;
  return { type: 'result', ...outcome, keys, file, asset };
}

if (mode === 'build') {
  fs.rmSync('dist', { recursive: true, force: true });
  process.send(result(await build(name, options)));
  process.disconnect();
} else {
  const watcher = await watch(name, options, (outcome) => process.send(result(outcome)));
  process.on('message', async (message) => {
    if (message !== 'close') return;
    await watcher.close();
    process.send({ type: 'closed' });
  });
  process.channel.unref();
}
