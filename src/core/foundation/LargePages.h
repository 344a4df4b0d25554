#pragma once

namespace zeltra {

// A catalogue of 100,000 products is read into hundreds of thousands of small
// allocations. With 4 KiB pages the first listing after start-up spends most
// of its time in page faults (on this kind of virtual machine about half of
// it). glibc's allocator backs its heap with transparent huge pages when
// GLIBC_TUNABLES asks for it, and it reads that setting only when a process
// starts; so the program starts itself once more with the setting added.
//
// Call first thing in main(). Returns (and the program goes on as it is) when
// the setting is already there, when ZELTRA_LARGE_PAGES is "0", when the
// kernel has huge pages switched off, under a sanitizer (which brings its own
// allocator), or when the restart fails.
void restartWithLargePages(char** argv);

// Starts `program` in place of this process (execv, argv as given), with the
// setting when it applies (the same conditions). The window program is
// started this way by its small launcher, which links no library: restarting
// the window program itself loads and relocates its seventy libraries twice,
// some 40 ms of every start. Returns only when the program could not start.
void execWithLargePages(const char* program, char** argv);

}  // namespace zeltra
