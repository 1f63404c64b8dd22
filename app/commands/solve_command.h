#pragma once

namespace app {

// brindlow --solve SEED [LAST]: for each seed from SEED to LAST (just SEED
// without LAST) one line on standard output with the best play of the
// seed's first hand:
//   SEED clearable stock-left N line M1 M2 ...
//   SEED blocked points N line M1 M2 ...
//   SEED unknown
// a move being a column 1..7 or S for a stock turn. Returns 0; on bad
// arguments, --solve not being argv[1] among them, prints a usage line on
// standard error and returns 2. Opens no window and needs no display.
int solveCommand(int argc, char** argv);

}  // namespace app
