// Feeds lines to the WebAssembly build's calculators and prints each
// outcome as one JSON line, with the fields of `mintor --json`. Input, one
// JSON value a line: a string is a line for the current calculator; null
// starts a new calculator. Usage: node run_lines.mjs PACKAGE_DIR < LINES
import { createInterface } from 'node:readline';
import { pathToFileURL } from 'node:url';
import path from 'node:path';

const packageDir = path.resolve(process.argv[2]);
const { createCalculator } = await import(pathToFileURL(path.join(packageDir, 'mintor.js')).href);

// Exact and readable by any JSON parser: NaN as null, infinities as +-1e999,
// -0 with its sign; any other number in JavaScript's shortest form.
function number(value) {
  if (Number.isNaN(value)) return 'null';
  if (value === Infinity) return '1e999';
  if (value === -Infinity) return '-1e999';
  if (Object.is(value, -0)) return '-0';
  return String(value);
}

function row(outcome) {
  let out = `{"text":${JSON.stringify(outcome.text)},"value":${number(outcome.value)},"error":${outcome.failed},` +
            `"message":${JSON.stringify(outcome.message)}`;
  if (outcome.notes.length || outcome.notesNotKept) {
    out += `,"notes":${JSON.stringify(outcome.notes.map(({ kind, at, text }) => ({ kind, at, text })))}`;
    if (outcome.notesNotKept) out += `,"notes_not_kept":${outcome.notesNotKept}`;
  }
  return out + '}';
}

let calc = await createCalculator();
const output = [];
const flush = () => { if (output.length) process.stdout.write(output.join('\n') + '\n'); output.length = 0; };
for await (const text of createInterface({ input: process.stdin, crlfDelay: Infinity })) {
  const line = JSON.parse(text);
  if (line === null) {
    calc.dispose();
    calc = await createCalculator();
    continue;
  }
  output.push(row(calc.evaluate(line)));
  if (output.length >= 1000) flush();
}
flush();
