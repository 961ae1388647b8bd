// The plugin as one unplugin factory: the virtual module through unplugin's resolveId and load,
// which every bundler shares, and each bundler's own hooks for the compile, the findings and the
// keys output, since those must look like the bundler's own.
import { createUnplugin } from 'unplugin';
import { esbuildSetup } from './esbuild.js';
import { resolveOptions } from './options.js';
import { KeysProject, resolvedVirtualId, virtualId } from './project.js';
import { rollupHooks } from './rollup.js';
import { viteHooks } from './vite.js';
import { webpackHooks } from './webpack.js';

const escape = (text) => text.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&');

const supported = ['vite', 'rollup', 'rolldown', 'webpack', 'rspack', 'esbuild'];

export const unplugin = createUnplugin((userOptions, meta) => {
  if (!supported.includes(meta.framework)) {
    throw new Error(
      `@vorn-translate/plugin: ${meta.framework} is not supported; the plugin serves ` +
        `${supported.join(', ')} (for Rsbuild, add the Rspack plugin in tools.rspack)`,
    );
  }
  const project = new KeysProject(resolveOptions(userOptions));
  return {
    name: 'vorn-translate',
    enforce: 'pre',
    resolveId: {
      filter: { id: new RegExp(`^${escape(virtualId)}$`) },
      handler: (id) => (id === virtualId ? resolvedVirtualId : null),
    },
    load: {
      filter: { id: new RegExp(`^${escape(resolvedVirtualId)}$`) },
      handler(id) {
        return id === resolvedVirtualId ? project.moduleCode() : null;
      },
    },
    rollup: rollupHooks(project),
    rolldown: rollupHooks(project),
    vite: viteHooks(project),
    webpack: webpackHooks(project),
    rspack: webpackHooks(project),
    // esbuild calls a plugin's callbacks only for the paths that these match.
    esbuild: {
      onResolveFilter: new RegExp(`^${escape(virtualId)}$`),
      onLoadFilter: new RegExp(`^\\x00${escape(virtualId)}$`),
      setup: esbuildSetup(project),
    },
  };
});
