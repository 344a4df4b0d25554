#include "foundation/LargePages.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

namespace zeltra {

namespace {

constexpr const char* kTunable = "glibc.malloc.hugetlb=1";

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// "always" or "madvise" selected: the allocator's advice is followed.
bool hugePagesAvailable() {
    std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    if (!std::getline(f, line)) return false;
    return line.find("[always]") != std::string::npos ||
           line.find("[madvise]") != std::string::npos;
}

}  // namespace

void restartWithLargePages(char** argv) {
#if defined(__GLIBC__) && defined(__linux__)
    if (sanitized() || !argv || !argv[0]) return;
    const char* off = std::getenv("ZELTRA_LARGE_PAGES");
    if (off && std::strcmp(off, "0") == 0) return;
    const char* found = std::getenv("GLIBC_TUNABLES");
    // Already set (by this restart or by the user): never restart twice.
    if (found && std::strstr(found, "glibc.malloc.hugetlb")) return;
    if (!hugePagesAvailable()) return;
    // A copy: setenv may replace the text the environment pointed to.
    const bool had = found != nullptr;
    const std::string current = had ? found : "";
    const std::string tunables = current.empty() ? kTunable : current + ":" + kTunable;
    if (setenv("GLIBC_TUNABLES", tunables.c_str(), 1) != 0) return;
    // The program's own file by its real name, so that the process keeps its
    // name (ps, pkill) instead of taking "exe" from the link.
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len > 0) {
        self[len] = '\0';
        execv(self, argv);
    }
    // Still here: the restart failed; go on with the ordinary pages, and keep
    // the setting out of the children's environment as it was.
    if (had)
        setenv("GLIBC_TUNABLES", current.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
#else
    (void)argv;
#endif
}

}  // namespace zeltra
