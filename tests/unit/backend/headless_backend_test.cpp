// The headless backend: deadlines on the virtual clock, waiting and waking, presentation and the
// records tests rely on.

#include "headless_backend.h"
#include "msgbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(HeadlessBackend, DeadlinesRunAtTheirDueTimesOnTheVirtualClock)
{
    qrx::HeadlessBackend backend(1000);
    qrx::DeadlineList& deadlines = backend.deadlines();
    std::vector<std::string> calls;
    int a = deadlines.add(1025, 25, [&] { calls.push_back("a@" + std::to_string(backend.now())); });
    int b = deadlines.add(1040, 40, [&] { calls.push_back("b@" + std::to_string(backend.now())); });
    backend.advance(100);
    EXPECT_EQ(calls, (std::vector<std::string> { "a@1025", "b@1040", "a@1050", "a@1075", "b@1080", "a@1100" }));
    EXPECT_EQ(backend.now(), 1100u);
    deadlines.remove(a);
    deadlines.remove(b);
    backend.advance(100);
    EXPECT_EQ(calls.size(), 6u);
}

TEST(HeadlessBackend, WaitReturnsForInputWakeOrAutoAdvancedTime)
{
    qrx::HeadlessBackend backend;
    backend.wake();
    backend.waitForEvent();  // a pending wake ends the wait at once
    backend.keyDown('A');
    backend.waitForEvent();
    qrx::InputEvent e;
    ASSERT_TRUE(backend.pollInput(e));
    EXPECT_EQ(e.kind, qrx::InputKind::KeyDown);
    EXPECT_FALSE(backend.pollInput(e));

    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        backend.wake();
    });
    backend.waitForEvent();
    waker.join();

    // Auto-advance stops at each deadline, then at the limit, where the loop is asked to quit.
    backend.setAutoAdvance(true, 130);
    int ticks = 0;
    int id = backend.deadlines().add(30, 30, [&] { ++ticks; });
    backend.waitForEvent();
    EXPECT_EQ(backend.now(), 30u);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(backend.pollInput(e));
    backend.deadlines().remove(id);
    backend.waitForEvent();
    EXPECT_EQ(backend.now(), 130u);
    ASSERT_TRUE(backend.pollInput(e));
    EXPECT_EQ(e.kind, qrx::InputKind::Quit);
}

TEST(HeadlessBackend, ClockStepPerReadLetsBusyPollingCodeSeeTimePass)
{
    qrx::HeadlessBackend backend;
    backend.setClockStepPerRead(1);
    std::uint64_t start = backend.now();
    int reads = 1;
    while (backend.now() - start < 100)
        ++reads;
    EXPECT_EQ(reads, 100);
}

TEST(HeadlessBackend, PresentCopiesOnlyTheRectanglesGiven)
{
    qrx::HeadlessBackend backend;
    auto window = backend.createWindow(0, 0, 8, 4, "w");
    ASSERT_NE(window, nullptr);
    auto* screen = static_cast<qrx::HeadlessWindow*>(window.get());
    std::fill(window->pixels(), window->pixels() + 32, RGB(1, 2, 3));
    RECT rects[] = { { 1, 1, 3, 2 }, { 6, 3, 20, 20 }, { 5, 0, 5, 4 } };
    window->present(rects, 3);
    EXPECT_EQ(screen->presentedPixel(1, 1), RGB(1, 2, 3));
    EXPECT_EQ(screen->presentedPixel(3, 1), 0u);
    EXPECT_EQ(screen->presentedPixel(7, 3), RGB(1, 2, 3));
    EXPECT_EQ(screen->presentedPixel(8, 3), 0xFFFFFFFFu);
    ASSERT_EQ(screen->presentedRects().size(), 2u) << "the empty one is left out, the large one clipped";
    EXPECT_EQ(screen->presentedRects()[1].right, 8);
    backend.setWindowCreationFails(true);
    EXPECT_EQ(backend.createWindow(0, 0, 8, 4, "w"), nullptr);
}

TEST(HeadlessBackend, InstallsItselfAndRecordsWhatTheProgramShows)
{
    {
        qrx::HeadlessBackend backend;
        EXPECT_EQ(qrx::InstalledBackend(), &backend);
        int answer = 0;
        EXPECT_TRUE(backend.answerMessageBox("Not enough memory !", "Error", MB_OK | MB_ICONSTOP, answer));
        EXPECT_EQ(answer, IDOK);
        ASSERT_EQ(backend.messageBoxes().size(), 1u);
        EXPECT_EQ(backend.messageBoxes()[0].text, "Not enough memory !");
        EXPECT_FALSE(backend.playSound("x.wav", nullptr));
        EXPECT_EQ(backend.sounds().size(), 1u);
    }
    EXPECT_EQ(qrx::InstalledBackend(), nullptr);
}

TEST(HeadlessBackend, SoundRecordKeepsTheNewestInOrderWithinItsBound)
{
    qrx::HeadlessBackend backend;
    constexpr std::size_t kMax = qrx::HeadlessBackend::kMaxSoundRecords;
    const std::size_t total = 3 * kMax + 5;
    for (std::size_t i = 0; i < total; ++i)
        backend.playSound(std::to_string(i).c_str(), nullptr);
    const auto sounds = backend.sounds();
    ASSERT_LE(sounds.size(), kMax);
    ASSERT_GE(sounds.size(), kMax / 2);
    for (std::size_t k = 0; k < sounds.size(); ++k)
        ASSERT_EQ(sounds[k].name, std::to_string(total - sounds.size() + k)) << "entry " << k;
}

} // namespace
