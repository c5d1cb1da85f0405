// The headless backend: deadlines on the virtual clock, waiting and waking, presentation and the
// records tests rely on.

#include "headless_backend.h"
#include "message_box.h"

#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(HeadlessBackend, DeadlinesRunAtTheirDueTimesOnTheVirtualClock)
{
    // The clock starts at 1000, and 1025 and 1040 below are absolute times, not delays. Periods of
    // 25 and 40 then give a at 1025, 1050, 1075 and 1100, and b at 1040 and 1080.
    qrx::HeadlessBackend backend(1000);
    qrx::DeadlineList& deadlines = backend.deadlines();
    std::vector<std::string> calls;
    // The callback reads the clock while it runs, so the text recorded shows that time stood at
    // the due moment, not already at the end of the advance.
    int a = deadlines.add(1025, 25, [&] { calls.push_back("a@" + std::to_string(backend.now())); });
    int b = deadlines.add(1040, 40, [&] { calls.push_back("b@" + std::to_string(backend.now())); });
    backend.advance(100);
    // The end of the advance is inclusive: a@1100 falls due exactly at 1000 + 100 and still runs.
    EXPECT_EQ(calls, (std::vector<std::string> { "a@1025", "b@1040", "a@1050", "a@1075", "b@1080", "a@1100" }));
    EXPECT_EQ(backend.now(), 1100u);
    // With both entries gone the second advance must leave the count at six.
    deadlines.remove(a);
    deadlines.remove(b);
    backend.advance(100);
    EXPECT_EQ(calls.size(), 6u);
}

TEST(HeadlessBackend, WaitReturnsForInputWakeOrAutoAdvancedTime)
{
    qrx::HeadlessBackend backend;
    // The wake comes before the wait, so it has to be remembered; otherwise the pump below would
    // block with no input and no deadline to end it.
    backend.wake();
    backend.pump(true);  // a pending wake ends the wait at once
    backend.keyDown('A');
    // Queued input ends the wait but stays queued: the first pollInput gets the key, the second
    // finds nothing.
    backend.pump(true);
    qrx::InputEvent e;
    ASSERT_TRUE(backend.pollInput(e));
    EXPECT_EQ(e.kind, qrx::InputKind::KeyDown);
    EXPECT_FALSE(backend.pollInput(e));

    // This wait is in real time: the queue is empty and no deadline exists, so the wake from the
    // second thread has to end it.
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        backend.wake();
    });
    backend.pump(true);
    // The thread uses the backend and must be joined before either is destroyed; destroying a
    // joinable std::thread terminates the program.
    waker.join();

    // Auto-advance stops at each deadline, then at the limit, where the loop is asked to quit.
    backend.setAutoAdvance(true, 130);
    int ticks = 0;
    int id = backend.deadlines().add(30, 30, [&] { ++ticks; });
    // One waiting pump goes only as far as the first deadline: the clock moves to 30, the callback
    // runs once, and no Quit is queued because 130 is not reached.
    backend.pump(true);
    EXPECT_EQ(backend.now(), 30u);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(backend.pollInput(e));
    // Left in place, the entry would be due again at 60 and stop the next pump there; without it
    // nothing lies before the limit.
    backend.deadlines().remove(id);
    backend.pump(true);
    EXPECT_EQ(backend.now(), 130u);
    ASSERT_TRUE(backend.pollInput(e));
    EXPECT_EQ(e.kind, qrx::InputKind::Quit);
}

// pump(false), as PeekMessage calls it: it runs what is due, leaves the input for pollInput and
// never waits, not even for a deadline still to come or for no deadline at all.
TEST(HeadlessBackend, PumpWithoutWaitRunsWhatIsDueAndReturns)
{
    struct {
        const char* name;
        std::uint64_t due;  // the deadline's time, kNever for none
        bool input;
        int runs;  // calls of the deadline after the pump
    } cases[] = {
        { "a due deadline", 100, false, 1 },
        { "a deadline due earlier", 40, false, 1 },
        { "a deadline to come", 101, false, 0 },
        { "no deadline", qrx::DeadlineList::kNever, false, 0 },
        { "queued input", qrx::DeadlineList::kNever, true, 0 },
        { "queued input and a due deadline", 100, true, 1 },
        { "queued input and a deadline to come", 5000, true, 0 },
    };
    // A new backend for each case, with its clock at 100: a due time of 40 is overdue, 100 is due
    // just now, and 101 is one millisecond too early.
    for (const auto& c : cases) {
        qrx::HeadlessBackend backend(100);
        int runs = 0;
        if (c.due != qrx::DeadlineList::kNever)
            backend.deadlines().add(c.due, 0, [&] { ++runs; });
        if (c.input)
            backend.keyDown('A');
        backend.pump(false);
        EXPECT_EQ(runs, c.runs) << c.name;
        // The clock must not move in either direction: not back to 40 for the overdue entry, nor
        // on to 101 for the one to come.
        EXPECT_EQ(backend.now(), 100u) << c.name;
        qrx::InputEvent e;
        EXPECT_EQ(backend.pollInput(e), c.input) << c.name;
        if (c.input) {
            EXPECT_EQ(e.kind, qrx::InputKind::KeyDown) << c.name;
        }
        EXPECT_FALSE(backend.pollInput(e)) << c.name;
    }
}

// Without auto-advance only the waiting thread could move the clock to the deadline.
TEST(HeadlessBackendDeathTest, WaitForADeadlineThatCanNeverFallDueAborts)
{
    // The threadsafe style starts the test program afresh for the child instead of carrying on
    // from a bare fork, which copies only the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            qrx::HeadlessBackend backend(100);
            backend.deadlines().add(125, 0, [] {});
            backend.pump(true);
        },
        "HeadlessBackend: a wait for the deadline at 125 ms while the virtual clock stands at 100 ms, "
        "without auto-advance: nothing can ever end it");
}

TEST(HeadlessBackend, ClockStepPerReadLetsBusyPollingCodeSeeTimePass)
{
    qrx::HeadlessBackend backend;
    backend.setClockStepPerRead(1);
    std::uint64_t start = backend.now();
    // Starts at 1 to count the read that ends the loop. The differences seen are 1, 2, ... 100;
    // the first 99 add one each, which makes 100.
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
    // Right and bottom are exclusive: the first covers pixels (1, 1) and (2, 1), the second is cut
    // to columns 6 and 7 of row 3, and the third has no width.
    RECT rects[] = { { 1, 1, 3, 2 }, { 6, 3, 20, 20 }, { 5, 0, 5, 4 } };
    window->present(rects, 3);
    EXPECT_EQ(screen->presentedPixel(1, 1), RGB(1, 2, 3));
    EXPECT_EQ(screen->presentedPixel(3, 1), 0u);
    EXPECT_EQ(screen->presentedPixel(7, 3), RGB(1, 2, 3));
    // Column 8 is outside a window 8 wide. The value returned cannot be mistaken for a colour,
    // since RGB leaves the top byte zero.
    EXPECT_EQ(screen->presentedPixel(8, 3), 0xFFFFFFFFu);
    ASSERT_EQ(screen->presentedRects().size(), 2u) << "the empty one is left out, the large one clipped";
    EXPECT_EQ(screen->presentedRects()[1].right, 8);
    backend.setWindowCreationFails(true);
    EXPECT_EQ(backend.createWindow(0, 0, 8, 4, "w"), nullptr);
}

TEST(HeadlessBackend, ScaledWindowShowsEachPresentedPixelAsABlock)
{
    qrx::HeadlessBackend backend;
    // Asked for before the window is made, because the factor is settled at creation.
    backend.requestDisplayScale(2);
    auto window = backend.createWindow(0, 0, 8, 4, "w");
    ASSERT_NE(window, nullptr);
    auto* screen = static_cast<qrx::HeadlessWindow*>(window.get());
    EXPECT_EQ(window->width(), 8) << "the program's picture keeps its own size";
    EXPECT_EQ(window->pitch(), 8);
    ASSERT_EQ(screen->screenWidth(), 16);
    ASSERT_EQ(screen->screenHeight(), 8);
    // Each pixel gets its own index as red, so a block taken from the wrong place shows up.
    for (int i = 0; i < 32; ++i)
        window->pixels()[i] = RGB(i, 0, 0);
    RECT rect { 1, 1, 3, 2 };
    window->present(&rect, 1);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The rectangle doubled: columns 2 to 5, rows 2 and 3. Picture row 1 begins at index
            // 8, so columns 2 and 3 show 8 + 1 = 9, and columns 4 and 5 show 10.
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 4;
            EXPECT_EQ(screen->screenPixel(x, y), inside ? RGB(8 + x / 2, 0, 0) : 0u) << x << ", " << y;
        }
    }
    EXPECT_EQ(screen->presentedPixel(2, 1), RGB(10, 0, 0));
    ASSERT_EQ(screen->presentedRects().size(), 1u);
    EXPECT_EQ(screen->presentedRects()[0].right, 3) << "rectangles are recorded in picture pixels";
}

TEST(HeadlessBackend, MousePositionsOnAScaledWindowAreDividedRoundingDown)
{
    qrx::HeadlessBackend backend;
    backend.requestDisplayScale(2);
    auto window = backend.createWindow(0, 0, 592, 424, "w");
    backend.mouseMove(201, 41);
    backend.mouseDown(199, 0);
    // The last screen pixel of a 1184 x 848 window: 1183 / 2 = 591 and 847 / 2 = 423, the last
    // picture pixel.
    backend.mouseUp(1183, 847);
    backend.clickClient(100, 20);  // client point: the top left screen pixel of its block
    // Five events from four calls, as a click queues both a press and a release.
    const POINT expected[] = { { 100, 20 }, { 99, 0 }, { 591, 423 }, { 100, 39 }, { 100, 39 } };
    for (const POINT& point : expected) {
        qrx::InputEvent event;
        ASSERT_TRUE(backend.pollInput(event));
        EXPECT_EQ(event.window, window.get());
        EXPECT_EQ(event.x, point.x);
        EXPECT_EQ(event.y, point.y);
    }
    qrx::InputEvent event;
    EXPECT_FALSE(backend.pollInput(event));
}

// Client points far outside the window reach it as far out as int allows, never wrapped round
// to the other side.
TEST(HeadlessBackend, ClientPointsPastTheIntRangeAtAScaleStayOnTheirSide)
{
    qrx::HeadlessBackend backend;
    backend.requestDisplayScale(4);
    auto window = backend.createWindow(0, 0, 592, 424, "w");
    ASSERT_EQ(backend.displayScale(), 4);
    backend.mouseMoveClient(INT_MAX, INT_MIN);
    backend.clickClient(INT_MIN, INT_MAX);
    // Multiplying by 4 would overflow, so the screen position is held at the end of the int range
    // and then divided: INT_MAX gives 536870911, INT_MIN gives -536870912.
    const POINT expected[] = { { INT_MAX / 4, INT_MIN / 4 }, { INT_MIN / 4, INT_MAX / 4 }, { INT_MIN / 4, INT_MAX / 4 } };
    for (const POINT& point : expected) {
        qrx::InputEvent event;
        ASSERT_TRUE(backend.pollInput(event));
        EXPECT_EQ(event.x, point.x);
        EXPECT_EQ(event.y, point.y);
    }
}

TEST(HeadlessBackend, DisplayScaleIsFittedToTheDisplayAndSharedByTheWindowsAlive)
{
    qrx::HeadlessBackend backend;
    // The window is a temporary, gone at the end of this statement, so the next one is again the
    // first alive and is fitted anew.
    EXPECT_EQ(static_cast<qrx::HeadlessWindow*>(backend.createWindow(0, 0, 592, 424, "w").get())->scale(), 1)
        << "unscaled unless asked";
    backend.setDisplayUsableSize(1920, 1080);
    backend.requestDisplayScale(4);
    auto first = backend.createWindow(0, 0, 592, 424, "w");
    // Factor 3 fails as well: 424 * 3 = 1272 is higher than 1080, while 2 needs only 1184 x 848.
    EXPECT_EQ(static_cast<qrx::HeadlessWindow*>(first.get())->scale(), 2) << "4 does not fit 1920 x 1080";
    backend.requestDisplayScale(3);
    backend.setDisplayUsableSize(3840, 2160);
    auto second = backend.createWindow(0, 0, 200, 100, "box");
    EXPECT_EQ(static_cast<qrx::HeadlessWindow*>(second.get())->scale(), 2) << "a window made beside another";
    EXPECT_EQ(backend.displayScale(), 2);
    // Both must go before the factor is free again; with no window alive it reads 1, although 3 is
    // still requested.
    first.reset();
    second.reset();
    EXPECT_EQ(backend.displayScale(), 1);
    backend.requestDisplayScale(qrx::kAutoDisplayScale);
    auto third = backend.createWindow(0, 0, 592, 424, "w");
    // Two thirds of 2160 is 1440: 424 * 3 = 1272 stays below it, 424 * 4 = 1696 does not.
    EXPECT_EQ(static_cast<qrx::HeadlessWindow*>(third.get())->scale(), 3) << "automatic on 3840 x 2160";
}

TEST(HeadlessBackend, InstallsItselfAndRecordsWhatTheProgramShows)
{
    {
        qrx::HeadlessBackend backend;
        EXPECT_EQ(qrx::InstalledBackend(), &backend);
        // Starts at a value other than IDOK, so the check below proves that the answer was
        // written.
        int answer = 0;
        EXPECT_TRUE(backend.answerMessageBox("Not enough memory !", "Error", MB_OK | MB_ICONSTOP, answer));
        EXPECT_EQ(answer, IDOK);
        ASSERT_EQ(backend.messageBoxes().size(), 1u);
        EXPECT_EQ(backend.messageBoxes()[0].text, "Not enough memory !");
        // The call returns false, yet the sound is recorded.
        EXPECT_FALSE(backend.playSound("x.wav", nullptr));
        EXPECT_EQ(backend.sounds().size(), 1u);
    }
    // The inner block ended the backend's life, and its destruction must take the installed
    // pointer away with it.
    EXPECT_EQ(qrx::InstalledBackend(), nullptr);
}

TEST(HeadlessBackend, SoundRecordKeepsTheNewestInOrderWithinItsBound)
{
    qrx::HeadlessBackend backend;
    constexpr std::size_t kMax = qrx::HeadlessBackend::kMaxSoundRecords;
    // Well past the bound and no multiple of it, so old entries have to be dropped more than once.
    const std::size_t total = 3 * kMax + 5;
    for (std::size_t i = 0; i < total; ++i)
        backend.playSound(std::to_string(i).c_str(), nullptr);
    const auto sounds = backend.sounds();
    ASSERT_LE(sounds.size(), kMax);
    // How many entries remain is left open between half the bound and the whole; the lower limit
    // also keeps a nearly empty record from passing the loop below.
    ASSERT_GE(sounds.size(), kMax / 2);
    // Names are the running numbers 0 to total - 1, so the last entry must be total - 1 and those
    // before it must count down without a gap.
    for (std::size_t k = 0; k < sounds.size(); ++k)
        ASSERT_EQ(sounds[k].name, std::to_string(total - sounds.size() + k)) << "entry " << k;
}

} // namespace
