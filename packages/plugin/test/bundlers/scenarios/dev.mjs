// A child process of the tests: `node --experimental-websocket dev.mjs vite7|vite8 OPTIONS` runs
// Vite's dev server on the app in its folder, with a WebSocket client on the server's hot-update
// channel, as a browser page has. Sends 'listening' (with the port), every message of that
// channel ({ type: 'hot', payload }), and 'closed' after server.close() when told 'close'; it must
// then end by itself.
const [name, json] = process.argv.slice(2);
const vite = await import(name === 'vite7' ? 'vite7' : 'vite');
const { vornTranslate } = await import('@vorn-translate/plugin/vite');

const server = await vite.createServer({
  configFile: false,
  root: process.cwd(),
  clearScreen: false,
  plugins: [vornTranslate(JSON.parse(json))],
  server: { host: '127.0.0.1', port: 0, strictPort: false },
});
await server.listen();
const { port } = server.httpServer.address();
const socket = new WebSocket(
  `ws://127.0.0.1:${port}/?token=${server.config.webSocketToken}`,
  'vite-hmr',
);
socket.addEventListener('message', (event) => {
  process.send({ type: 'hot', payload: JSON.parse(event.data) });
});
await new Promise((resolve) => socket.addEventListener('open', resolve));
process.send({ type: 'listening', port });

process.on('message', async (message) => {
  if (message !== 'close') return;
  socket.close();
  await server.close();
  process.send({ type: 'closed' });
});
process.channel.unref();
