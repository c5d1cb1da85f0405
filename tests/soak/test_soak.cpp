// Long runs of the real game on the headless backend: games started again and again, the paddle
// steered by a seeded random walk or by a tracker that always stands under the ball. After
// every tick the score rules are checked; at every game boundary the live heap and the resident
// size are sampled, and after the first game the heap must stop growing.
//
// QRX_SOAK_MINUTES sets the virtual game time (default 30 minutes); 1440 is a full day.
// QRX_SOAK_REPORT names a file that receives one line of figures per sample as the run goes.

#include "gamesession.h"
#include "gamevalues.h"
#include "headless_backend.h"
#include "user.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

// The sanitizer runtime's count of bytes the program holds now; absent without a sanitizer.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

std::uint64_t LiveHeapBytes()
{
    if (__sanitizer_get_current_allocated_bytes != nullptr)
        return __sanitizer_get_current_allocated_bytes();
    struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::uint64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t nPages = 0;
    std::uint64_t nResident = 0;
    statm >> nPages >> nResident;
    return nResident * std::uint64_t(::sysconf(_SC_PAGESIZE));
}

unsigned long EnvNumber(const char* pszName, unsigned long nDefault)
{
    const char* psz = std::getenv(pszName);
    if (psz == nullptr || *psz == 0)
        return nDefault;
    return std::strtoul(psz, nullptr, 10);
}

qrx::HeadlessBackend& Headless()
{
    auto* pBackend = dynamic_cast<qrx::HeadlessBackend*>(qrx::InstalledBackend());
    if (pBackend == nullptr)
        std::abort();   // the session installs the headless backend before any of this runs
    return *pBackend;
}

enum class Steering { RandomWalk, Tracker };

struct Sample {
    std::uint64_t nVirtualMs;
    unsigned nGame;
    std::uint64_t nHeap;
    std::uint64_t nResident;
};

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pathConfig = std::filesystem::temp_directory_path() / ("quarrix-soak-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_pathConfig);
        std::filesystem::create_directories(m_pathConfig);
        ::setenv("XDG_CONFIG_HOME", m_pathConfig.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_pathConfig); }

    std::filesystem::path m_pathConfig;
};

// Where the mouse must be for the paddle (whose left edge follows the mouse) to stand centred
// under the ball.
int TrackerX(CQRXWnd& wnd)
{
    CSpeedSprite& ball = wnd.GetBall();
    return ball.GetX() + ball.GetWidth() / 2 - wnd.GetPaddle().GetWidth() / 2;
}

TEST_F(SoakTest, GamesAgainAndAgainKeepTheRulesAndStopGrowing)
{
    const std::uint64_t nTotalMs = std::uint64_t(EnvNumber("QRX_SOAK_MINUTES", 30)) * 60 * 1000;
    const char* pszReport = std::getenv("QRX_SOAK_REPORT");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> report(
        pszReport != nullptr && *pszReport ? std::fopen(pszReport, "w") : nullptr, &std::fclose);
    std::FILE* pReport = report.get();
    // A game that the tracker never loses is started again after this long.
    constexpr std::uint64_t MAX_GAME_MS = 20 * 60 * 1000;
    constexpr unsigned CHUNK_MS = 1000;

    GameSession session(20261222);
    CWatchedQRXWnd& wnd = session.Wnd();
    qrx::HeadlessBackend& backend = Headless();
    const std::uint64_t nStart = session.Now();
    std::mt19937 random(4711);

    std::vector<Sample> aSamples;
    aSamples.reserve(1 << 16);
    auto sample = [&](unsigned nGame) {
        aSamples.push_back({session.Now() - nStart, nGame, LiveHeapBytes(), ResidentBytes()});
        const Sample& s = aSamples.back();
        if (pReport != nullptr) {
            std::fprintf(pReport, "t=%.3fh game=%u heap=%llu rss=%llu\n", double(s.nVirtualMs) / 3.6e6, s.nGame,
                         static_cast<unsigned long long>(s.nHeap), static_cast<unsigned long long>(s.nResident));
            std::fflush(pReport);
        }
    };

    Steering steering = Steering::RandomWalk;
    int nMouseX = (g_rcPlayfield.left + g_rcPlayfield.right) / 2;
    int nHighestScore = 0;       // the best score seen after any tick of the run
    std::uint64_t nTicks = 0;
    std::uint64_t nRuleFailures = 0;
    int nLowestScore = 0;
    wnd.m_fnAfterTick = [&] {
        ++nTicks;
        const int nScore = wnd.GetScore();
        nHighestScore = std::max(nHighestScore, nScore);
        nLowestScore = std::min(nLowestScore, nScore);
        if (wnd.GetHighscore() != nHighestScore || wnd.GetBalls() < 0) {
            if (++nRuleFailures <= 5)
                ADD_FAILURE() << "after tick " << nTicks << ": score " << nScore << ", highscore "
                              << wnd.GetHighscore() << " (best score seen " << nHighestScore << "), balls "
                              << wnd.GetBalls();
        }
        // The next move reaches the window with the next message it handles.
        if (steering == Steering::Tracker) {
            nMouseX = TrackerX(wnd);
        } else {
            nMouseX += std::uniform_int_distribution<int>(-14, 14)(random);
            nMouseX = std::clamp(nMouseX, g_rcPlayfield.left - 20, g_rcPlayfield.right);
        }
        backend.mouseMoveClient(nMouseX, 300);
    };

    unsigned nGames = 0;
    unsigned nLostGames = 0;
    std::uint64_t nTrackerTicks = 0;
    std::uint64_t nTrackerLostBalls = 0;
    std::uint64_t nChunks = 0;
    const auto realStart = std::chrono::steady_clock::now();
    while (session.Now() - nStart < nTotalMs && !HasFailure()) {
        ++nGames;
        steering = nGames % 2 == 1 ? Steering::RandomWalk : Steering::Tracker;
        session.Command(ID_GAME_START);
        ASSERT_TRUE(wnd.IsRunning());
        ASSERT_EQ(wnd.GetScore(), 0);
        ASSERT_EQ(wnd.GetBalls(), 3);
        sample(nGames);
        const std::uint64_t nGameStart = session.Now();
        const std::uint64_t nTicksAtStart = nTicks;
        int nBallsBefore = wnd.GetBalls();
        while (wnd.IsActive() && session.Now() - nGameStart < MAX_GAME_MS && session.Now() - nStart < nTotalMs) {
            ASSERT_TRUE(::RunMessagesFor(CHUNK_MS)) << "the window ended itself";
            ASSERT_TRUE(session.IsWindowAlive());
            // The headless window records every rectangle it presented; a day of ticks would
            // grow that record without end, so the soak lets go of it as it goes.
            if (qrx::HeadlessWindow* pWindow = backend.mainWindow())
                pWindow->clearPresented();
            if (steering == Steering::Tracker && wnd.GetBalls() < nBallsBefore)
                nTrackerLostBalls += std::uint64_t(nBallsBefore - wnd.GetBalls());
            nBallsBefore = wnd.GetBalls();
            if (++nChunks % 600 == 0)
                sample(nGames);
        }
        if (steering == Steering::Tracker)
            nTrackerTicks += nTicks - nTicksAtStart;
        sample(nGames);
        if (!wnd.IsActive()) {
            ++nLostGames;
            EXPECT_EQ(wnd.GetBalls(), 0) << "game " << nGames << " ended with balls left";
            // The game-over screen stays for a moment before the next game.
            ASSERT_TRUE(::RunMessagesFor(1500));
        }
        const std::vector<std::string> aBoxes = session.TakeMessageBoxes();
        ASSERT_TRUE(aBoxes.empty()) << "game " << nGames << " showed \"" << aBoxes.front() << "\"";
        session.TakeSounds();   // the record would otherwise grow for the whole run
    }
    wnd.m_fnAfterTick = nullptr;

    const double dRealSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    const double dVirtualHours = double(session.Now() - nStart) / 3.6e6;
    std::printf("virtual time %.2f h, %llu ticks, %u games (%u lost), best score %d, lowest score %d, "
                "tracker: %llu ticks, %llu balls lost; real time %.0f s\n",
                dVirtualHours, static_cast<unsigned long long>(nTicks), nGames, nLostGames, nHighestScore,
                nLowestScore, static_cast<unsigned long long>(nTrackerTicks),
                static_cast<unsigned long long>(nTrackerLostBalls), dRealSeconds);

    // Enough happened for the figures to mean something: several whole games, and the ticks the
    // virtual time promises (one per 25 ms while a game runs).
    EXPECT_GE(nGames, 3u);
    EXPECT_GE(nTicks, (session.Now() - nStart) / 25 * 8 / 10);

    // The live heap stops growing after the first games: the first game the random walk loses
    // soon, the second one the tracker plays for MAX_GAME_MS with the wall filling every row
    // slot. Nothing later may hold more than those two did at their most, but for a margin.
    std::uint64_t nBaseHeap = 0;
    std::uint64_t nBaseResident = 0;
    std::uint64_t nMaxHeap = 0;
    std::uint64_t nMaxResident = 0;
    for (const Sample& s : aSamples) {
        if (s.nGame <= 2) {
            nBaseHeap = std::max(nBaseHeap, s.nHeap);
            nBaseResident = std::max(nBaseResident, s.nResident);
        } else {
            nMaxHeap = std::max(nMaxHeap, s.nHeap);
            nMaxResident = std::max(nMaxResident, s.nResident);
        }
    }
    std::printf("live heap: at most %llu bytes in the first two games, at most %llu later; resident: %llu, %llu\n",
                static_cast<unsigned long long>(nBaseHeap), static_cast<unsigned long long>(nMaxHeap),
                static_cast<unsigned long long>(nBaseResident), static_cast<unsigned long long>(nMaxResident));
    ASSERT_GT(nBaseHeap, 0u);
    // The margin is about two window-sized pixel buffers, which the drawing layer may keep for
    // reuse or give back from one paint to the next.
    EXPECT_LE(nMaxHeap, nBaseHeap + 2 * 1024 * 1024) << "the heap grows from game to game";
}

} // namespace
