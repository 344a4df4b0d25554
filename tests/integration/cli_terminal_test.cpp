// zeltra-sync at a terminal: Ctrl-C at the password prompt ends the program
// and leaves the terminal echoing as before.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace {

// Reads what the program writes to the terminal until `text` shows or
// `ms` pass.
bool readUntil(int master, const QByteArray& text, int ms) {
    // Text is gathered over the reads, so a prompt that arrives in two pieces, "Pass" and then
    // "word: ", is still found.
    QByteArray seen;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!seen.contains(text)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{master, POLLIN, 0};
        // A time-out (0) and an interrupted poll (-1) both go back to the top, where the deadline
        // decides. The test holds the slave end open itself, so a program that exits early gives
        // no end of file here and the full `ms` pass.
        if (::poll(&p, 1, int(left.count())) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, n);
    }
    return true;
}

}  // namespace

TEST(CliTerminal, CtrlCAtThePasswordPromptGivesTheEchoBack) {
    QTemporaryDir profile;
    ASSERT_TRUE(profile.isValid());
    {
        // The block closes the file, so its contents are on disk before the program is started.
        QFile ini(profile.path() + QStringLiteral("/zeltra.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[secrets]\nuseKeyring=false\n");
    }
    const struct {
        const char* what;
        QByteArray keys;  // typed at the prompt
        int signal;       // what ends the program
    } cases[] = {
        {"Ctrl-C halfway through the password", "owner\x03", SIGINT},
        {"Ctrl-C at once", "\x03", SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int master = -1, slave = -1;
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        termios before{};
        ASSERT_EQ(::tcgetattr(slave, &before), 0);
        // Echo has to be on at the start, or the last check could not show that it was given back.
        ASSERT_TRUE(before.c_lflag & ECHO);
        const QByteArray folder = profile.path().toLocal8Bit();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // setsid() comes first: only a session leader without a terminal can take one with
        // TIOCSCTTY. As the controlling terminal, the slave turns the byte 0x03 into SIGINT for
        // the program. _exit() keeps a failed exec from running on as a second copy of the tests.
        if (pid == 0) {
            ::setsid();
            ::ioctl(slave, TIOCSCTTY, 0);
            ::dup2(slave, 0);
            ::dup2(slave, 1);
            ::dup2(slave, 2);
            ::close(master);
            ::execl(ZELTRA_SYNC_BIN, ZELTRA_SYNC_BIN, "--profile", folder.constData(), "login",
                    "--email", "owner@zeltra.test", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The keys are typed only once the prompt shows. A missing prompt does not stop the test
        // here, so the child is still collected below.
        EXPECT_TRUE(readUntil(master, "Password: ", 20000));
        ASSERT_EQ(::write(master, c.keys.constData(), size_t(c.keys.size())), c.keys.size());
        int status = 0;
        // Waits at most 200 times 50 ms, 10 seconds. The call that collects the child fills
        // `status` and ends the loop.
        for (int i = 0; i < 200 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) ::usleep(50000);
        // For a child already collected waitpid gives -1, not 0, and leaves `status` alone, so
        // only a program still running is killed.
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end";
        }
        // The program has to die of the signal itself: catching it and leaving with an exit code
        // such as 130 fails here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        termios after{};
        ASSERT_EQ(::tcgetattr(slave, &after), 0);
        EXPECT_TRUE(after.c_lflag & ECHO) << "the terminal was left without its echo";
        ::close(master);
        ::close(slave);
    }
}
