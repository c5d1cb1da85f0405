#pragma once
// Runs a piece of a test in a child process: to watch what it writes on the error output, to
// run it as a user whom permissions bind, and to see it end rather than hang the whole test.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

struct ChildRun {
    bool bEnded = false;        // ended by itself before the time was up (else it was killed)
    int nExitCode = -1;         // its exit status when it ended normally
    std::string strStderr;      // everything it wrote on the error output
};

// The user "nobody", whom the tests become where the superuser would ignore permissions.
constexpr uid_t kNobody = 65534;

// Runs fn in a forked child whose error output is collected; the child exits 0 when fn returns.
// With bAsNobody and when running as root the child becomes "nobody" first (exit code 2 when
// it cannot). A child still running after nSeconds is killed: the test then reports a hang.
inline ChildRun RunInChild(const std::function<void()>& fn, bool bAsNobody = false, int nSeconds = 60)
{
    ChildRun run;
    // A pipe, not a file: a child that limits the size of the files it writes can still talk.
    int aPipe[2];
    if (::pipe(aPipe) != 0) {
        ADD_FAILURE() << "no pipe for the child's error output";
        return run;
    }
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        ::close(aPipe[0]);
        ::close(aPipe[1]);
        return run;
    }
    if (pid == 0) {
        ::dup2(aPipe[1], 2);
        ::close(aPipe[0]);
        ::close(aPipe[1]);
        if (bAsNobody && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        fn();
        std::fflush(stderr);
        ::_exit(0);
    }
    ::close(aPipe[1]);
    ::fcntl(aPipe[0], F_SETFL, O_NONBLOCK);
    auto drain = [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(aPipe[0], buffer, sizeof buffer)) > 0;)
            run.strStderr.append(buffer, std::size_t(n));
    };
    int nStatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    pid_t done = 0;
    while ((done = ::waitpid(pid, &nStatus, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &nStatus, 0);
    } else {
        run.bEnded = true;
        run.nExitCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }
    drain();
    ::close(aPipe[0]);
    return run;
}
