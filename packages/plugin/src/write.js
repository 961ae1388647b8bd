// The keys file in the project: written through a temporary file beside it and a rename, so that
// a reader (an editor, the bundler's own watcher) never sees half a file, and left untouched, its
// modification time too, when it already holds the same bytes.
import { randomBytes } from 'node:crypto';
import fs from 'node:fs/promises';
import path from 'node:path';

// Returns whether the file was written.
export async function writeIfChanged(file, text) {
  const bytes = Buffer.from(text);
  const current = await fs.readFile(file).catch(() => null);
  if (current && current.equals(bytes)) return false;
  await fs.mkdir(path.dirname(file), { recursive: true });
  const temporary = path.join(
    path.dirname(file),
    `.${path.basename(file)}.${process.pid}.${randomBytes(6).toString('hex')}.tmp`,
  );
  try {
    await fs.writeFile(temporary, bytes, { flag: 'wx' });
    await renameOver(temporary, file);
  } catch (error) {
    await fs.rm(temporary, { force: true });
    throw error;
  }
  return true;
}

// On Windows a rename over a file that another process holds open (a watcher, a virus scanner)
// fails for a moment; a few retries cover that.
async function renameOver(from, to) {
  for (let attempt = 0; ; attempt += 1) {
    try {
      await fs.rename(from, to);
      return;
    } catch (error) {
      const busy = ['EPERM', 'EACCES', 'EBUSY'].includes(error.code);
      if (process.platform !== 'win32' || !busy || attempt >= 10) throw error;
      await new Promise((resolve) => setTimeout(resolve, 20 * (attempt + 1)));
    }
  }
}
