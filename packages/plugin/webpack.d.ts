import type { WebpackPluginInstance } from 'webpack';
import type { VornTranslateOptions } from './options.js';

export type { VornTranslateOptions };

/** The plugin for webpack. */
export declare function vornTranslate(options: VornTranslateOptions): WebpackPluginInstance;
export default vornTranslate;
