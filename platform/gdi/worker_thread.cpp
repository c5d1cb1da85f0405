// The start-up workers' threads.

#include "gdi_internal.h"

#include <csignal>
#include <pthread.h>
#include <utility>

namespace gdi {

std::thread StartWorker(std::function<void()> work)
{
    return std::thread([work = std::move(work)] {
        // Signals stay with the threads that wait for them.
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        work();
    });
}

} // namespace gdi
