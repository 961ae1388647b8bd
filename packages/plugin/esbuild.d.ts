import type { Plugin } from 'esbuild';
import type { VornTranslateOptions } from './options.js';

export type { VornTranslateOptions };

/** The plugin for esbuild. */
export declare function vornTranslate(options: VornTranslateOptions): Plugin;
export default vornTranslate;
