// The plugin for vite: vornTranslate({ patterns, keys, findings }).
import { unplugin } from './src/plugin.js';

export const vornTranslate = unplugin.vite;
export default vornTranslate;
