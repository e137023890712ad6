// The npm package as a user gets it: installed from its tarball into a new
// project with no network, then used through its documented interface.
// Usage: node package_test.mjs TARBALL
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const tarball = path.resolve(process.argv[2]);
const project = mkdtempSync(path.join(tmpdir(), 'mintor-npm-'));
writeFileSync(path.join(project, 'package.json'), '{"name":"consumer","version":"1.0.0","private":true}');
execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', tarball], { cwd: project, stdio: 'pipe' });
const installed = path.join(project, 'node_modules', 'mintor');
const mintor = await import(pathToFileURL(path.join(installed, 'mintor.js')).href);
const { createCalculator, evaluateColumns, languageSummary } = mintor;

const tests = [];
const test = (name, body) => tests.push({ name, body });

test('the package is mintor 1.0.0 with no runtime dependencies', () => {
  const manifest = JSON.parse(readFileSync(path.join(installed, 'package.json'), 'utf8'));
  assert.equal(manifest.name, 'mintor');
  assert.equal(manifest.version, '1.0.0');
  assert.equal(manifest.dependencies, undefined);
  assert.match(readFileSync(path.join(installed, 'mintor.d.ts'), 'utf8'), /export function createCalculator/);
});

test('lines give the texts, values, flags, messages and notes', async () => {
  const calc = await createCalculator();
  assert.deepEqual(calc.evaluate('1+2*pow(3,4)-sqr(abs(-2))'),
                   { text: '159', value: 159, failed: false, message: '', notes: [], notesNotKept: 0, result: 159 });
  assert.equal(calc.evaluate('1/3').text, '0.3333333333333333');
  assert.equal(calc.evaluate('-0').text, '-0');
  assert.equal(calc.evaluate('999999999999999').text, '999999999999999');
  assert.deepEqual(calc.evaluate('hex;255'), { text: '0xff', value: 0, failed: false, message: '', notes: [],
                                               notesNotKept: 0, result: 255 });
  const failed = calc.evaluate('dec;y');
  assert.equal(failed.failed, true);
  assert.equal(failed.message, 'Syntax Error: var y');
  assert.equal(calc.evaluate('2').message, 'Syntax Error: var y');  // a good line leaves the message
  const note = calc.evaluate('2*').notes;
  assert.deepEqual(note.map(({ kind, at }) => [kind, at]), [['missing-operand', 2]]);
  assert.match(note[0].text, /^missing operand/);
});

test('characters beyond Latin-1 become SUB, one for a surrogate pair, and at indexes the line', async () => {
  const calc = await createCalculator();
  for (const line of ['€', '😀', '\ud800']) {
    const outcome = calc.evaluate(line);
    assert.equal(outcome.failed, true, line);
    assert.equal(outcome.message, 'Syntax Error: var ', line);
  }
  assert.equal(calc.evaluate('chr;233').text, 'é\t0xe9\t233');  // Latin-1 characters both ways
  assert.equal(calc.evaluate("dec;'ÿ").text, '-1');
  assert.ok(calc.evaluate('?').text.includes('\u00a7'));  // the help text's section sign
  const plain = calc.evaluate('x;(1,2*').notes.map((n) => n.at);
  const wide = calc.evaluate('😀;(1,2*').notes.map((n) => n.at);
  assert.equal(plain.length, 2);
  assert.deepEqual(wide, plain.map((at) => (at > 0 ? at + 1 : at)));
  const line = '😀;(1,2*';
  assert.equal(line[wide[1]], '(');
});

test('reset, names and peek', async () => {
  const calc = await createCalculator();
  calc.evaluate('a=5');
  calc.evaluate('f:=x*2');
  const names = calc.names();
  assert.ok(names.some((n) => n.name === 'sqrt' && n.kind === 'keyword'));
  assert.ok(names.some((n) => n.name === 'a' && n.kind === 'variable'));
  assert.ok(names.some((n) => n.name === 'f' && n.kind === 'function'));
  assert.equal(calc.peek('a=7;deg'), '0');
  assert.equal(calc.evaluate('a').text, '5');
  assert.equal(calc.peek('\u00a7'), 'FIX = -1    RAD    DEC');
  assert.equal(calc.reset().text, 'Reset');
  assert.equal(calc.evaluate('a').failed, true);
  assert.ok(!calc.names().some((n) => n.name === 'f'));
  calc.dispose();
});

test('calculators are independent', async () => {
  const [one, two] = [await createCalculator(), await createCalculator()];
  one.evaluate('hex;v=3');
  assert.equal(two.evaluate('v').failed, true);
  assert.equal(two.evaluate('255').text, '255');
  assert.equal(one.evaluate('v').text, '0x3');
});

test('a line of a megabyte, then short lines again', async () => {
  const calc = await createCalculator();
  assert.equal(calc.evaluate('1+'.repeat(500000) + '1').text, '500001');
  assert.equal(calc.evaluate('2*3+4').text, '10');
});

test('columns: each row as its own line on the setup state', async () => {
  const a = Float64Array.from([1, -1, 2.5, 0, 1e300]);
  const b = Float64Array.from([3, 4, 0.1, -2, 10]);
  const { values, failed } = await evaluateColumns('c+=a;sqrt(c)*b', { a, b }, { setup: ['c=3', 'deg'] });
  assert.ok(values instanceof Float64Array && failed instanceof Uint8Array);
  for (let row = 0; row < a.length; row++) {
    const calc = await createCalculator();
    calc.evaluate('c=3');
    calc.evaluate('deg');
    const one = calc.evaluate(`a=${a[row]};b=${b[row]};c+=a;sqrt(c)*b`);
    assert.equal(failed[row], one.failed ? 1 : 0, `row ${row}`);
    assert.ok(Object.is(values[row], one.failed ? NaN : one.result), `row ${row}`);
  }
  await assert.rejects(evaluateColumns('a', { a }, { setup: ['1', 'zz'] }), /setup line 2 failed: Syntax Error: var zz/);
  // Texts beyond the buffer's size so far (the megabyte line's), after others already in it.
  const long = await evaluateColumns('q*a', { a }, { setup: ['q=' + '1+'.repeat(1500000) + '1'] });
  assert.deepEqual(Array.from(long.values), Array.from(a, (v) => v * 1500001));
  assert.deepEqual(Array.from((await evaluateColumns('1+1', {})).values), []);
});

test('the language in brief is the command line\'s help', async () => {
  const summary = await languageSummary();
  assert.ok(summary.includes('\u00a7 the status line'));
  assert.ok(summary.includes('f:=x*x+1'));
});

let failures = 0;
for (const { name, body } of tests) {
  try {
    await body();
    console.log(`ok ${name}`);
  } catch (error) {
    failures++;
    console.log(`FAILED ${name}\n${error.stack}`);
  }
}
rmSync(project, { recursive: true, force: true });
console.log(`${tests.length - failures} passed, ${failures} failed`);
process.exitCode = failures ? 1 : 0;
