#pragma once

namespace app {

// Large blocks (the searches' memories, a few megabytes each, made and
// freed on every worker of the pool) are taken from the system and given
// back when freed. By default glibc raises that threshold after the first
// such block is freed, and from then on keeps freed blocks in each
// thread's arena: over a long session with hints the game's memory would
// climb to several times its size. Called once, first thing in main().
void settleAllocator();

}  // namespace app
