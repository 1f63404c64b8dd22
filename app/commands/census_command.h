#pragma once

namespace app {

// brindlow --census FIRST LAST: solves the first hand of every seed from
// FIRST to LAST on every core and prints, on standard output,
//   seeds FIRST..LAST: N hands, C clearable (P%), B blocked
//   stock-left K: H (P%)        one line for each K from 0 to 19
// (P a share of the N hands, two decimals; a line "unknown U" follows when
// the solver gave up on U hands). While it works it shows its progress on
// standard error when that is a terminal. Returns 0; on bad arguments,
// --census not being argv[1] among them, prints a usage line on standard
// error and returns 2. Opens no window and needs no display.
int censusCommand(int argc, char** argv);

}  // namespace app
