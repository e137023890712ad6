// Registers, for every corpus line, the calculator's engine, the peers and
// the floor as Google Benchmark cases named "<contender>/<line name>".
#pragma once

void RegisterCorpusBenchmarks();
