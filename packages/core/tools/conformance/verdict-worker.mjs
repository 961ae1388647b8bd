// Worker thread of verdicts.mjs: computes oracle verdicts for the files it is sent.
import { readFileSync } from 'node:fs';
import { parentPort } from 'node:worker_threads';
import { oracleVerdict } from './oracle.mjs';

parentPort.on('message', ({ id, file }) => {
  try {
    parentPort.postMessage({ id, ...oracleVerdict(file, readFileSync(file, 'utf8')) });
  } catch (error) {
    parentPort.postMessage({ id, verdict: 'invalid', tsError: `oracle crashed: ${error}` });
  }
});
