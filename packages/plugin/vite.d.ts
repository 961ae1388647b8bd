import type { Plugin } from 'vite';
import type { VornTranslateOptions } from './options.js';

export type { VornTranslateOptions };

/** The plugin for Vite. */
export declare function vornTranslate(options: VornTranslateOptions): Plugin;
export default vornTranslate;
