// Vite: its build runs the Rollup hooks; its dev server gets the plugin's one watcher, started
// with the server and closed with it. A finding there never stops the server: it is logged in
// the terminal and shown in the browser's error overlay, and once a run compiles again the
// terminal says so and the page reloads without the overlay. New keys reach the page through
// Vite's own hot update of the virtual module.
import { codeFrame, findingsOf } from './findings.js';
import { resolvedVirtualId, severity } from './project.js';
import { rollupHooks } from './rollup.js';

const tag = '[vorn-translate]';

function overlayPayload(findings) {
  const [first] = findings;
  const err = {
    plugin: 'vorn-translate',
    message: findings.map((finding) => finding.text).join('\n'),
    stack: '',
  };
  if (first.file !== null) err.id = first.file;
  if (first.line !== null && first.column16 !== null) {
    // The overlay prints `file:line:column` as an editor counts it.
    err.loc = { file: first.file, line: first.line, column: first.column16 + 1 };
    err.frame = codeFrame(first);
  }
  return { type: 'error', err };
}

class DevServerKeys {
  constructor(project, server) {
    this.project = project;
    this.server = server;
    this.overlay = null;
    this.closed = false;
    // A page that connects while a finding stands sees it too.
    server.ws.on('connection', () => {
      if (this.overlay) server.ws.send(this.overlay);
    });
    server.httpServer?.once('close', () => this.close());
    for (const text of project.startWarnings()) server.config.logger.warn(`${tag} ${text}`);
    project.watch((run) => this.update(run));
  }

  update(run) {
    if (this.closed) return;
    const { logger } = this.server.config;
    if (run.findings || run.failure) {
      const findings = run.findings ?? findingsOf(run.failure, this.project.options.cwd);
      const log =
        run.failure || severity(this.project.options, true) === 'error' ? 'error' : 'warn';
      for (const finding of findings) logger[log](`${tag} ${finding.text}`, { timestamp: true });
      this.overlay = overlayPayload(findings);
      this.server.ws.send(this.overlay);
      return;
    }
    if (this.overlay) {
      this.overlay = null;
      const count = run.keys.length;
      logger.info(`${tag} no more findings (${count} ${count === 1 ? 'key' : 'keys'})`, {
        timestamp: true,
      });
      this.invalidate(false);
      this.server.ws.send({ type: 'full-reload', path: '*' });
    } else if (run.changed) {
      this.invalidate(true);
    }
  }

  // Drops the virtual module from each environment's module graph; with `hot`, sends the hot
  // update that its importers take (a full reload where none accepts it).
  invalidate(hot) {
    for (const environment of Object.values(this.server.environments ?? {})) {
      const module = environment.moduleGraph.getModuleById(resolvedVirtualId);
      if (!module) continue;
      environment.moduleGraph.invalidateModule(module);
      if (hot) {
        Promise.resolve(environment.reloadModule(module)).catch((error) =>
          this.server.config.logger.error(`${tag} hot update failed: ${error.message}`),
        );
      }
    }
  }

  close() {
    this.closed = true;
    this.project.close();
  }
}

export function viteHooks(project) {
  let serving = false;
  let devServer = null;
  return {
    ...rollupHooks(project, { serving: () => serving }),
    configResolved(config) {
      serving = config.command === 'serve';
    },
    configureServer(server) {
      devServer ??= new DevServerKeys(project, server);
    },
    // server.close() closes each environment's plugins; the watcher goes with the first.
    closeBundle() {
      if (serving) devServer?.close();
    },
  };
}
