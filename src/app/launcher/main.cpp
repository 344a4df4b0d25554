// zeltra-stores: starts the window program with the allocator's heap on large
// pages (foundation/LargePages.h). It links no library of its own, so that
// setting the allocator up costs a millisecond, where the window program
// restarting itself for it loaded and relocated its libraries twice.
//
// The window program sits at ZELTRA_WINDOW_PATH relative to this file, both
// in the build tree and once installed (bin/ and libexec/zeltra/).

#include "foundation/LargePages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

int main(int, char** argv) {
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) {
        std::fprintf(stderr, "zeltra-stores: cannot find its own file: %s\n", std::strerror(errno));
        return 127;
    }
    self[len] = '\0';
    std::string program(self);
    program.erase(program.rfind('/') + 1);
    program += ZELTRA_WINDOW_PATH;
    zeltra::execWithLargePages(program.c_str(), argv);
    std::fprintf(stderr, "zeltra-stores: cannot start %s: %s\n", program.c_str(),
                 std::strerror(errno));
    return 127;
}
