// What the oracles said about a file, for the reports: each rejecting oracle's first error.
const oracleNames = [['tsError', 'TypeScript'], ['babelError', 'Babel'], ['acornError', 'acorn']];

export function oracleSays(record) {
  const parts = oracleNames.filter(([key]) => record[key]).map(([key, name]) => `${name}: ${record[key]}`);
  return parts.join('; ') || 'every oracle accepts';
}
