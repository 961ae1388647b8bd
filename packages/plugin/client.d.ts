// The virtual module of the plugin, for TypeScript: reference it with
// /// <reference types="@vorn-translate/plugin/client" />, or list "@vorn-translate/plugin/client"
// in the "types" of tsconfig.json.
declare module 'virtual:vorn-translate/keys' {
  /** The translation keys of the patterns' files, sorted by their UTF-8 bytes. */
  export const translationKeys: readonly string[];
  export default translationKeys;
}
