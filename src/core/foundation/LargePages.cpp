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

// Adds the allocator's setting to the environment when a program started now
// should have it; false (the environment unchanged) when not.
bool askForLargePages(std::string& previous, bool& had) {
#if defined(__GLIBC__) && defined(__linux__)
    if (sanitized()) return false;
    const char* off = std::getenv("ZELTRA_LARGE_PAGES");
    if (off && std::strcmp(off, "0") == 0) return false;
    const char* found = std::getenv("GLIBC_TUNABLES");
    // Already set (by this restart, the launcher or the user): never twice.
    if (found && std::strstr(found, "glibc.malloc.hugetlb")) return false;
    if (!hugePagesAvailable()) return false;
    // A copy: setenv may replace the text the environment pointed to.
    had = found != nullptr;
    previous = had ? found : "";
    const std::string tunables = previous.empty() ? kTunable : previous + ":" + kTunable;
    return setenv("GLIBC_TUNABLES", tunables.c_str(), 1) == 0;
#else
    (void)previous;
    (void)had;
    return false;
#endif
}

void restore(const std::string& previous, bool had) {
    if (had)
        setenv("GLIBC_TUNABLES", previous.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
}

}  // namespace

void restartWithLargePages(char** argv) {
    if (!argv || !argv[0]) return;
    std::string previous;
    bool had = false;
    if (!askForLargePages(previous, had)) return;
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
    restore(previous, had);
}

void execWithLargePages(const char* program, char** argv) {
    std::string previous;
    bool had = false;
    const bool asked = askForLargePages(previous, had);
    execv(program, argv);
    if (asked) restore(previous, had);
}

}  // namespace zeltra
