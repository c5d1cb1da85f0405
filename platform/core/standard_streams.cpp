#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

bool PrepareStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is the one closed, as every lower one is open by now.
        const int nOpened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (nOpened < 0)
            return false;
        if (nOpened != fd) {
            const bool bMoved = ::dup2(nOpened, fd) == fd;
            ::close(nOpened);
            if (!bMoved)
                return false;
        }
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return ::sigaction(SIGPIPE, &ignore, nullptr) == 0;
}
