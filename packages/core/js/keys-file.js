'use strict';
// The keys as the command line writes them, and the file it writes them to.
//
// Text form: one key per line. A key that a text line cannot hold as it is (a line break or
// another control character, a line or paragraph separator, half of a surrogate pair, nothing
// at all) or that begins with '"' is written as a JSON string, so every line is either a key as
// it stands or, when it begins with '"', a key in JSON. The same rule writes a path in the text
// form of findings. JSON form: one array of strings.
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const unsafe = new RegExp(
  [
    '^$',
    '^"',
    '[\\u0000-\\u0008\\u000a-\\u001f\\u007f\\u2028\\u2029]',
    '[\\ud800-\\udbff](?![\\udc00-\\udfff])', // half of a surrogate pair
    '(?<![\\ud800-\\udbff])[\\udc00-\\udfff]',
  ].join('|'),
);

// JSON.stringify leaves DEL and the two separators as they are; a text line escapes them too.
const unicodeEscape = (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`;
const jsonLine = (text) => JSON.stringify(text).replace(/[\u007f\u2028\u2029]/g, unicodeEscape);
const textLine = (text) => (unsafe.test(text) ? jsonLine(text) : text);

function keysText(keys, json) {
  return json ? `${JSON.stringify(keys)}\n` : keys.map((key) => `${textLine(key)}\n`).join('');
}

// The keys of a file in either form, or null when it is not one that keysText writes.
function parseKeys(text, json) {
  try {
    if (json) {
      const keys = JSON.parse(text);
      return Array.isArray(keys) && keys.every((key) => typeof key === 'string') ? keys : null;
    }
    if (text === '') return [];
    if (!text.endsWith('\n')) return null;
    return text
      .slice(0, -1)
      .split('\n')
      .map((line) => (line.startsWith('"') ? JSON.parse(line) : line));
  } catch {
    return null;
  }
}

// The file to replace: a symbolic link's target (the link stays), never a device or directory.
function regularFile(file, links = 0) {
  const stat = fs.lstatSync(file, { throwIfNoEntry: false });
  if (!stat || stat.isFile()) return file;
  if (!stat.isSymbolicLink()) throw new Error('it is not a regular file');
  if (links >= 40) throw new Error('too many levels of symbolic links');
  return regularFile(path.resolve(path.dirname(file), fs.readlinkSync(file)), links + 1);
}

// The bytes of `file`, or null when it is absent.
function bytesOf(file) {
  try {
    return fs.readFileSync(file);
  } catch (error) {
    if (error.code === 'ENOENT') return null;
    throw error;
  }
}

// What the file holds now, or null when it is absent.
const readCurrent = (target) => bytesOf(regularFile(target));

// Writes through a temporary file in the same directory and a rename, so that a reader never
// sees half a file, with the mode of the file it replaces; leaves the file alone when it already
// holds these bytes. Returns whether it wrote.
function writeIfChanged(target, text) {
  const file = regularFile(target);
  const bytes = Buffer.from(text);
  let current = null;
  try {
    current = bytesOf(file);
  } catch {
    // unreadable: written below
  }
  if (current && current.equals(bytes)) return false;
  const mode = fs.statSync(file, { throwIfNoEntry: false })?.mode;
  const temporary = path.join(
    path.dirname(file),
    `.${path.basename(file)}.${process.pid}.${crypto.randomBytes(6).toString('hex')}.tmp`,
  );
  try {
    fs.writeFileSync(temporary, bytes, { flag: 'wx' });
    if (mode !== undefined) fs.chmodSync(temporary, mode & 0o7777);
    renameOver(temporary, file);
  } catch (error) {
    fs.rmSync(temporary, { force: true });
    throw error;
  }
  return true;
}

// On Windows a rename over a file that another process has open (a watcher, a virus scanner)
// fails for a moment; a few retries cover that.
function renameOver(from, to) {
  for (let attempt = 0; ; attempt += 1) {
    try {
      fs.renameSync(from, to);
      return;
    } catch (error) {
      const busy = error.code === 'EPERM' || error.code === 'EACCES' || error.code === 'EBUSY';
      if (process.platform !== 'win32' || !busy || attempt >= 10) throw error;
      Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 20 * (attempt + 1));
    }
  }
}

// The public forms of the two above, for build tools that keep a keys file as the command line
// does: JSON for a name that ends in .json, unless `json` says otherwise.
const jsonByName = (file) => /\.json$/i.test(file);

function formatKeys(keys, { json = false } = {}) {
  return keysText(keys, json);
}

function writeKeysFile(file, keys, { json = jsonByName(file) } = {}) {
  return writeIfChanged(file, keysText(keys, json));
}

module.exports = {
  formatKeys,
  jsonByName,
  keysText,
  parseKeys,
  readCurrent,
  textLine,
  writeIfChanged,
  writeKeysFile,
};
