// The loader of keys-module.js in webpack and Rspack: the plugin's keys as the module's code. The
// module is not cacheable, so that each compilation builds it again with the keys of its own run.
export default function keysLoader() {
  const callback = this.async();
  this.cacheable(false);
  const { project } = this.getOptions();
  project.moduleCode().then(
    (code) => callback(null, code),
    (error) => callback(error),
  );
}
