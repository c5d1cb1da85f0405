#include "screensaver.h"

#include "backend.h"

namespace {

int s_holders = 0;

// Every change is told, not only the first hold and the last release, so that a backend installed
// while something held the screensaver learns the state at the next change.
void Tell()
{
    if (qrx::Backend* backend = qrx::InstalledBackend())
        backend->allowScreensaver(s_holders == 0);
}

} // namespace

void HoldScreensaver()
{
    ++s_holders;
    Tell();
}

void ReleaseScreensaver()
{
    if (s_holders > 0)
        --s_holders;
    Tell();
}
