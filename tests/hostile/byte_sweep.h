// Groups of lines that try every byte value, built in code since a table
// row per byte and operator would bury the few that mean something.
#pragma once

#include "line_table.h"

// Every byte 0 to 255 alone on a reset engine. special lists the bytes with
// a meaning of their own; any other ASCII letter or digit is an unknown
// name, any other byte the empty name.
TableGroup EveryByteAlone(const TableGroup& special);

// "2", an operator and a byte, for every operator and byte, on one engine
// whose leftovers pile up; then a reset engine must answer as a new one.
TableGroup EveryByteAfterEachOperator();
