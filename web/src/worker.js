// A Web Worker that holds one calculator, so that a page's main thread never
// waits on a line. Messages in: { id, method, args } with method one of
// evaluate, reset, names, peek, summary, evaluateColumns; out: { id, result }
// or { id, error }. Start it with createWorkerCalculator (worker-client.js).
import { createCalculator, evaluateColumns, languageSummary } from './mintor.js';

const calculator = createCalculator();

const methods = {
  evaluate: async (line) => (await calculator).evaluate(line),
  reset: async () => (await calculator).reset(),
  names: async () => (await calculator).names(),
  peek: async (line) => (await calculator).peek(line),
  summary: () => languageSummary(),
  evaluateColumns: (formula, columns, options) => evaluateColumns(formula, columns, options),
};

self.onmessage = async (event) => {
  const { id, method, args } = event.data;
  try {
    if (!Object.hasOwn(methods, method)) throw new Error(`mintor worker: no method ${method}`);
    self.postMessage({ id, result: await methods[method](...(args || [])) });
  } catch (error) {
    self.postMessage({ id, error: String(error && error.message || error) });
  }
};
