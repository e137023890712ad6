// The calculator in a Web Worker (worker.js): the same methods as a
// calculator's, each answering with a promise, in the order called.
export function createWorkerCalculator(worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' })) {
  let nextId = 1;
  const waiting = new Map();
  worker.onmessage = (event) => {
    const { id, result, error } = event.data;
    const call = waiting.get(id);
    if (!call) return;
    waiting.delete(id);
    if (error !== undefined) call.reject(new Error(error));
    else call.resolve(result);
  };
  worker.onerror = (event) => {
    for (const call of waiting.values()) call.reject(new Error(event.message || 'mintor worker failed'));
    waiting.clear();
  };
  const call = (method, ...args) => new Promise((resolve, reject) => {
    const id = nextId++;
    waiting.set(id, { resolve, reject });
    worker.postMessage({ id, method, args });
  });
  return {
    evaluate: (line) => call('evaluate', line),
    reset: () => call('reset'),
    names: () => call('names'),
    peek: (line) => call('peek', line),
    summary: () => call('summary'),
    evaluateColumns: (formula, columns, options) => call('evaluateColumns', formula, columns, options),
    terminate: () => worker.terminate(),
  };
}
