// The plugin for rollup: vornTranslate({ patterns, keys, findings }).
import { unplugin } from './src/plugin.js';

export const vornTranslate = unplugin.rollup;
export default vornTranslate;
