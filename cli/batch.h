// Batch use: every line of an input stream is one evaluation.
#pragma once

#include "report.h"

// Reads fd to its end in large blocks and reports each line, until the
// reporter stops. A final line without a line feed counts; a carriage
// return before the line feed is dropped, so files with CR LF line ends
// read as expected, and so is a UTF-8 byte-order mark before the first
// line. What has been reported is written out before every read that would
// wait. Returns false when reading failed.
bool RunBatch(int fd, Reporter& reporter);
