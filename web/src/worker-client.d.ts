import type { Outcome, Name, ColumnsOptions, ColumnsResult } from './mintor.js';

/** A calculator in a Web Worker: every method answers with a promise. */
export interface WorkerCalculator {
  evaluate(line: string): Promise<Outcome>;
  reset(): Promise<Outcome>;
  names(): Promise<Name[]>;
  peek(line: string): Promise<string>;
  summary(): Promise<string>;
  evaluateColumns(formula: string, columns: Record<string, Float64Array | ArrayLike<number>>,
                  options?: ColumnsOptions): Promise<ColumnsResult>;
  terminate(): void;
}

/** Starts worker.js beside this file (or uses the worker given) and talks to it. */
export function createWorkerCalculator(worker?: Worker): WorkerCalculator;
