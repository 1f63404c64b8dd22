#pragma once

namespace app {

// brindlow --hint FILE: the fair hint for the position written in FILE
// ("-": standard input; the format is in game/position_text.h), as the
// engine answers it, on standard output:
//   hint column N | hint stock | hint none
//   move column N chance P      one line per legal move, P a percentage
//   move stock chance P
// Returns 0. A file that cannot be read or holds no valid position gives
// one line on standard error naming the file, the line and the problem,
// nothing on standard output, and status 2; so do bad arguments, --hint not
// being argv[1] among them (a usage line then). Opens no window.
int hintCommand(int argc, char** argv);

}  // namespace app
