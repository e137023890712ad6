// Mintor in JavaScript: the engine's WebAssembly module (mintor.wasm, beside
// this file) behind calculators and a column evaluator. Works in Node 18 and
// later and in browsers; it loads nothing from any other place.
//
// A line crosses into the module through one reused buffer in its memory:
// each character up to U+00FF is the engine's Latin-1 byte, and every other
// character (a surrogate pair counts as one) becomes the control character
// SUB (0x1A), as on the command line, so such a line fails with the
// engine's own message ("Syntax Error: var "). Texts come back one
// character a byte. A note's `at` is an index into the line as given.

const SUBSTITUTE = 0x1a;
const NAME_KINDS = ['keyword', 'variable', 'function'];
const OUTCOME_NOTES = 48;  // byte offsets in the module's outcome record
const NOTE_SIZE = 16;

let loading = null;
let current = null;  // the module loading resolved to

// The module's bytes: from the file beside this one, read from disk under
// Node and fetched from the same place as this script in a browser.
async function moduleBytes(url) {
  if (url.protocol === 'file:' && typeof process === 'object' && process.versions && process.versions.node) {
    const fs = await import('node:fs/promises');
    return fs.readFile(url);
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`mintor: ${url} answered ${response.status}`);
  return response.arrayBuffer();
}

async function compile(source) {
  if (source instanceof WebAssembly.Module) return source;
  if (source instanceof ArrayBuffer || ArrayBuffer.isView(source)) return WebAssembly.compile(source);
  return WebAssembly.compile(await moduleBytes(source ? new URL(source, import.meta.url) : new URL('./mintor.wasm', import.meta.url)));
}

class Module {
  constructor(instance) {
    this.exports = instance.exports;
    this.memory = instance.exports.memory;
    this.refresh();
    this.exports._initialize();
    this.outcome = this.exports.mintor_outcome();
    this.capacity = 0;
    this.pointer = 0;
    this.pairs = false;
    this.kindNames = [];
    this.stopped = null;
    this.refresh();
  }

  // A trap in the module (it ran out of memory) leaves it unusable: every
  // later call fails, and the next calculator loads a new module.
  stop(error) {
    if (!(error instanceof WebAssembly.RuntimeError)) return error;
    this.stopped = new Error(`mintor: the module stopped (${error.message}); a new calculator loads it again`);
    if (current === this) loading = null;
    return this.stopped;
  }

  // The views over the memory, made again after it grew.
  refresh() {
    if (this.bytes && this.bytes.buffer === this.memory.buffer) return;
    this.bytes = new Uint8Array(this.memory.buffer);
    this.words = new Uint32Array(this.memory.buffer);
    this.doubles = new Float64Array(this.memory.buffer);
  }

  // Writes text's Latin-1 bytes into the buffer from offset on; returns
  // their count. pairs tells whether a character was a surrogate pair (one
  // byte for two indices of the text).
  put(text, offset = 0) {
    const needed = offset + text.length;
    if (needed > this.capacity) {
      this.pointer = this.exports.mintor_buffer(needed);
      if (this.pointer === 0) throw new RangeError('mintor: the line does not fit into memory');
      this.capacity = needed;
    }
    this.refresh();
    this.pairs = false;
    const bytes = this.bytes;
    const start = this.pointer + offset;
    let at = start;
    for (let i = 0; i < text.length; i++) {
      const code = text.charCodeAt(i);
      if (code <= 0xff) {
        bytes[at++] = code;
        continue;
      }
      if (code >= 0xd800 && code < 0xdc00 && i + 1 < text.length) {
        const next = text.charCodeAt(i + 1);
        if (next >= 0xdc00 && next < 0xe000) {
          i++;
          this.pairs = true;
        }
      }
      bytes[at++] = SUBSTITUTE;
    }
    return at - start;
  }

  // The Latin-1 text at pointer, a character a byte.
  text(pointer, length) {
    const bytes = this.bytes;
    if (length === 0) return '';
    if (length <= 4096) return String.fromCharCode.apply(null, bytes.subarray(pointer, pointer + length));
    const parts = [];
    for (let i = 0; i < length; i += 4096) {
      parts.push(String.fromCharCode.apply(null, bytes.subarray(pointer + i, pointer + Math.min(length, i + 4096))));
    }
    return parts.join('');
  }

  // The record's text (its first two fields).
  recordText() {
    this.refresh();
    const w = this.outcome >>> 2;
    return this.text(this.words[w], this.words[w + 1]);
  }

  kindName(kind) {
    let name = this.kindNames[kind];
    if (name === undefined) {
      this.exports.mintor_note_kind_name(kind);
      name = this.kindNames[kind] = this.recordText();
    }
    return name;
  }

  // The outcome of the last evaluation of line, from the module's record.
  read(line) {
    const pairs = this.pairs;
    this.refresh();
    const w = this.outcome >>> 2;
    const words = this.words;
    const value = this.doubles[(this.outcome + 32) >>> 3];
    const text = words[w + 5] ? (Object.is(value, -0) ? '-0' : String(value)) : this.text(words[w], words[w + 1]);
    const count = words[w + 6];
    const notes = [];
    for (let i = 0; i < count; i++) {
      const n = (this.outcome + OUTCOME_NOTES + i * NOTE_SIZE) >>> 2;
      const at = words[n + 1];
      notes.push({ kind: this.kindName(words[n]), at: pairs ? indexOfByte(line, at) : at,
                   text: this.text(words[n + 2], words[n + 3]) });
    }
    return {
      text,
      value,
      failed: words[w + 4] !== 0,
      message: this.text(words[w + 2], words[w + 3]),
      notes,
      notesNotKept: words[w + 7],
      result: this.doubles[(this.outcome + 40) >>> 3],
    };
  }
}

// The index in line of the character that became byte number at.
function indexOfByte(line, at) {
  let i = 0;
  for (let byte = 0; byte < at && i < line.length; byte++) {
    const code = line.charCodeAt(i);
    const pair = code >= 0xd800 && code < 0xdc00 && i + 1 < line.length &&
                 line.charCodeAt(i + 1) >= 0xdc00 && line.charCodeAt(i + 1) < 0xe000;
    i += pair ? 2 : 1;
  }
  return i + (at > line.length ? at - line.length : 0);
}

/**
 * Loads the module once; later calls share it, whatever their options.
 * options.module: the module's URL (relative to this script), its bytes or
 * a compiled WebAssembly.Module, for pages that serve it from elsewhere.
 */
export function loadModule(options = {}) {
  if (!loading) {
    loading = (async () => {
      const compiled = await compile(options.module);
      let module = null;
      const imports = {
        env: { emscripten_notify_memory_growth: () => module && module.refresh() },
        wasi_snapshot_preview1: { proc_exit: (code) => { throw new Error(`mintor: the module stopped (${code})`); } },
      };
      module = new Module(await WebAssembly.instantiate(compiled, imports));
      current = module;
      return module;
    })();
    loading.catch(() => { loading = null; });
  }
  return loading;
}

class Calculator {
  constructor(module) {
    this.module = module;
    this.handle = module.exports.mintor_create();
    if (this.handle === 0) throw new RangeError('mintor: no memory for a calculator');
  }

  // Calls the module's export with the calculator and more arguments.
  call(name, argument) {
    const m = this.module;
    if (m.stopped) throw m.stopped;
    try {
      m.exports[name](this.handle, argument);
    } catch (error) {
      throw m.stop(error);
    }
  }

  evaluate(line) {
    const text = String(line);
    this.call('mintor_evaluate', this.module.put(text));
    return this.module.read(text);
  }

  reset() {
    this.module.pairs = false;
    this.call('mintor_reset');
    return this.module.read('');
  }

  peek(line) {
    this.call('mintor_peek', this.module.put(String(line)));
    return this.module.recordText();
  }

  names() {
    const m = this.module;
    this.call('mintor_names');
    m.refresh();
    const w = m.outcome >>> 2;
    const start = m.words[w];
    const end = start + m.words[w + 1];
    const view = new DataView(m.memory.buffer);
    const names = [];
    for (let at = start; at < end;) {
      const kind = NAME_KINDS[m.bytes[at]];
      const length = view.getUint32(at + 1, true);
      names.push({ name: m.text(at + 5, length), kind });
      at += 5 + length;
    }
    return names;
  }

  dispose() {
    if (this.handle && !this.module.stopped) this.module.exports.mintor_destroy(this.handle);
    this.handle = 0;
  }
}

/** A new calculator: its own variables, functions and modes. */
export async function createCalculator(options) {
  return new Calculator(await loadModule(options));
}

/** The language in brief: the text of the command line's "help". */
export async function languageSummary(options) {
  const m = await loadModule(options);
  m.exports.mintor_summary();
  m.refresh();
  const w = m.outcome >>> 2;
  return new TextDecoder().decode(m.bytes.slice(m.words[w], m.words[w] + m.words[w + 1]));
}

/**
 * Evaluates formula once for every row of columns (name to array of
 * numbers, all of one length). Every row starts from the state the setup
 * lines leave, with the row's values lent as variables; rows are
 * independent. A failed row has NaN as its value and 1 in failed.
 */
export async function evaluateColumns(formula, columns, options = {}) {
  const m = await loadModule(options);
  const names = Object.keys(columns);
  const setup = (options.setup || []).map(String);
  const rows = names.length ? columns[names[0]].length : 0;
  for (const name of names) {
    if (columns[name].length !== rows) throw new RangeError(`mintor: column ${name} has ${columns[name].length} rows, not ${rows}`);
  }
  const texts = [String(formula), ...names, ...setup];
  const e = m.exports;
  const lengthsAt = e.mintor_alloc(4 * texts.length);
  const tableAt = e.mintor_alloc(4 * Math.max(1, names.length));
  const dataAt = e.mintor_alloc(8 * Math.max(1, rows * names.length));
  const valuesAt = e.mintor_alloc(8 * Math.max(1, rows));
  const failedAt = e.mintor_alloc(Math.max(1, rows));
  try {
    if (!lengthsAt || !tableAt || !dataAt || !valuesAt || !failedAt) throw new RangeError('mintor: the columns do not fit into memory');
    let offset = 0;
    const lengths = [];
    for (const text of texts) {
      const length = m.put(text, offset);
      lengths.push(length);
      offset += length;
    }
    m.refresh();
    m.words.set(lengths, lengthsAt >>> 2);
    names.forEach((name, c) => {
      const at = dataAt + 8 * rows * c;
      m.doubles.set(columns[name], at >>> 3);
      m.words[(tableAt >>> 2) + c] = at;
    });
    let failedSetup;
    try {
      failedSetup = e.mintor_columns(lengthsAt, names.length, setup.length, tableAt, rows, valuesAt, failedAt);
    } catch (error) {
      throw m.stop(error);
    }
    m.refresh();
    if (failedSetup) {
      const w = m.outcome >>> 2;
      throw new Error(`mintor: setup line ${failedSetup} failed: ${m.text(m.words[w + 2], m.words[w + 3])}`);
    }
    const values = m.doubles.slice(valuesAt >>> 3, (valuesAt >>> 3) + rows);
    const failed = m.bytes.slice(failedAt, failedAt + rows);
    for (let r = 0; r < rows; r++) if (failed[r]) values[r] = NaN;
    return { values, failed };
  } finally {
    for (const at of [lengthsAt, tableAt, dataAt, valuesAt, failedAt]) e.mintor_free(at);
  }
}
