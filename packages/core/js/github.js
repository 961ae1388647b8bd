'use strict';
// Findings as GitHub Actions workflow commands, which mark each one in a pull request's diff.
// Shared by the command line's --format github and by build tools running in a workflow.

// GitHub's workflow-command escaping: the message escapes "%", CR and LF; a property also ":"
// and ",".
const escapeData = (text) =>
  text.replace(/%/g, '%25').replace(/\r/g, '%0D').replace(/\n/g, '%0A');
const escapeProperty = (text) => escapeData(text).replace(/:/g, '%3A').replace(/,/g, '%2C');

// One finding ({ path, line, column, message }, as in an error's `diagnostics`) as one
// `::error file=…,line=…,col=…::message` line, or `::warning …` for level 'warning'.
function githubAnnotation({ path: file, line, column, message }, level = 'error') {
  if (level !== 'error' && level !== 'warning' && level !== 'notice') {
    throw new TypeError(`githubAnnotation: level is 'error', 'warning' or 'notice', not ${level}`);
  }
  const properties = [];
  if (file !== null) properties.push(`file=${escapeProperty(file)}`);
  if (line !== null) properties.push(`line=${line}`);
  if (column !== null) properties.push(`col=${column}`);
  const head = properties.length ? `::${level} ${properties.join(',')}` : `::${level}`;
  return `${head}::${escapeData(message)}\n`;
}

module.exports = { githubAnnotation };
