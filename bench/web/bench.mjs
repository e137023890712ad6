// One-shot lines under node: the WebAssembly build's calculator against
// mathjs's evaluate and expr-eval's Parser.evaluate, each line parsed and
// evaluated afresh every time, in one run, contenders interleaved. Prints
// the median ns a line of each as JSON.
// Usage: node bench.mjs PACKAGE_DIR [NATIVE_JSON]
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { evaluate as mathjsEvaluate } from 'mathjs';
import exprEval from 'expr-eval';

const { createCalculator } = await import(pathToFileURL(path.join(path.resolve(process.argv[2]), 'mintor.js')).href);
const REPETITIONS = Number(process.env.BENCH_REPETITIONS || 7);
const RUN_MS = Number(process.env.BENCH_RUN_MS || 200);

// The benchmark corpus's 1,000-character line (bench/corpus.cpp): products
// of consecutive numbers, alternately "*" and "/", joined alternately by
// "+" and "-", padded with "+1000..." to the length.
function termsLine(length) {
  const pair = (k) => (k % 2 ? '+' : '-') + String(2 * k) + (k % 2 ? '*' : '/') + String(2 * k + 1);
  const fits = (size) => size === length || size + 2 <= length;
  let text = '1';
  for (let k = 1; fits(text.length + pair(k).length); k++) text += pair(k);
  if (text.length < length) text += '+1' + '0'.repeat(length - text.length - 2);
  return text;
}

const lines = [
  { name: 'help', mintor: '1+2*pow(3,4)-sqr(abs(-2))', peers: '1+2*3^4-abs(-2)^2', value: 159 },
  { name: 'short', mintor: '2*3+4', peers: '2*3+4', value: 10 },
  { name: 'chars_1000', mintor: termsLine(1000), peers: termsLine(1000) },
];

const calc = await createCalculator();
const contenders = {
  mintor: (line) => calc.evaluate(line.mintor).value,
  mathjs: (line) => mathjsEvaluate(line.peers),
  'expr-eval': (line) => exprEval.Parser.evaluate(line.peers),
};

let sink = 0;
// ns a line over one timed run of about RUN_MS.
function timeRun(run, line) {
  let count = 0;
  let batch = 16;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  while (elapsed < BigInt(RUN_MS) * 1000000n) {
    for (let i = 0; i < batch; i++) sink += run(line);
    count += batch;
    batch = Math.min(batch * 2, 4096);
    elapsed = process.hrtime.bigint() - start;
  }
  return Number(elapsed) / count;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = {};
for (const line of lines) {
  if (line.value !== undefined) {
    for (const [name, run] of Object.entries(contenders)) {
      if (run(line) !== line.value) throw new Error(`${name} gives ${run(line)} for ${line.name}`);
    }
  }
  const samples = Object.fromEntries(Object.keys(contenders).map((name) => [name, []]));
  for (const [name, run] of Object.entries(contenders)) timeRun(run, line);  // warm up
  for (let r = 0; r < REPETITIONS; r++) {
    for (const [name, run] of Object.entries(contenders)) samples[name].push(timeRun(run, line));
  }
  results[line.name] = Object.fromEntries(Object.entries(samples).map(([name, s]) => [name, median(s)]));
  results[line.name].chars = line.mintor.length;
}
if (sink === 0.5) console.log('');  // keeps the results in use
console.log(JSON.stringify(results));
