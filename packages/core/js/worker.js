'use strict';
// The worker thread of `compile`: runs compileSync for each request of the main thread, one at a
// time, and answers with the keys or with the error's code and message.
const { parentPort } = require('node:worker_threads');
const { compileSync } = require('../binding.js');

function answer({ id, patterns }) {
  try {
    return { id, translationKeys: compileSync(patterns).translationKeys };
  } catch (error) {
    const failed = error instanceof Error ? error : new Error(String(error));
    return { id, error: { code: failed.code, message: failed.message } };
  }
}

if (require.main === module) {
  parentPort.on('message', (request) => parentPort.postMessage(answer(request)));
}

module.exports = { answer };
