import type { Plugin } from 'rollup';
import type { VornTranslateOptions } from './options.js';

export type { VornTranslateOptions };

/** The plugin for Rollup. */
export declare function vornTranslate(options: VornTranslateOptions): Plugin;
export default vornTranslate;
