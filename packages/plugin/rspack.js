// The plugin for rspack: vornTranslate({ patterns, keys, findings }).
import { unplugin } from './src/plugin.js';

export const vornTranslate = unplugin.rspack;
export default vornTranslate;
