// The multimedia services on the headless backend: the periodic timer on the virtual clock in the
// platform's message order, sound lookup and silence, the joystick service and its capture.

#include "headless_backend.h"
#include "mm.h"
#include "test_files.h"
#include "user.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A window class logs each timer, tick and joystick message it handles together with the virtual
// time, and the tests compare that log with exact expected sequences. The fixture gives every test
// its own backend and one such window; callbacks and captures reach the window through its handle.
// Time moves when a test runs messages for a number of milliseconds or advances the backend, so
// the stamps are reproducible. Sound tests work instead on small files written next to the test
// executable and on the backend's record of what was played.
class MmWnd : public CFrameWnd {
public:
    std::vector<std::string> log;
    void Note(const std::string& what) { log.push_back(what + " @" + std::to_string(GetTickCount())); }
    virtual void OnTimer(UINT_PTR id) { Note("timer " + std::to_string(id)); }
    virtual LRESULT OnTick(WPARAM, LPARAM)
    {
        Note("tick");
        return 1;
    }
    virtual LRESULT OnJoyMove(WPARAM buttons, LPARAM where)
    {
        // The position arrives packed in one value, x in the low word and y in the high word, both
        // unsigned; a centred stick therefore logs as 32768,32768.
        Note("move " + std::to_string(LOWORD(where)) + "," + std::to_string(HIWORD(where)) + " b"
             + std::to_string(buttons));
        return 1;
    }
    virtual LRESULT OnJoyDown(WPARAM w, LPARAM)
    {
        Note("down " + std::to_string(w));
        return 1;
    }
    virtual LRESULT OnJoyUp(WPARAM w, LPARAM)
    {
        Note("up " + std::to_string(w));
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MmWnd, CFrameWnd)
    ON_WM_TIMER()
    ON_MESSAGE(WM_USER, OnTick)
    ON_MESSAGE(MM_JOY1MOVE, OnJoyMove)
    ON_MESSAGE(MM_JOY1BUTTONDOWN, OnJoyDown)
    ON_MESSAGE(MM_JOY1BUTTONUP, OnJoyUp)
END_MESSAGE_MAP()

void CALLBACK PostTick(UINT, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR)
{
    // The user value carries the window handle. Posting instead of logging here means a tick is
    // stamped when the message is taken from the queue, not when the timer fell due.
    PostMessage(reinterpret_cast<HWND>(dwUser), WM_USER, 0, 0);
}

class MmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend.setFocusOnShow(false);
        wnd = new MmWnd;
        ASSERT_TRUE(wnd->Create(nullptr, "mm"));
        hWnd = wnd->m_hWnd;
    }
    void TearDown() override
    {
        // Runs for every test, which works because releasing without a capture also returns
        // JOYERR_NOERROR.
        joyReleaseCapture(JOYSTICKID1);
        // The window is looked up by handle because a test may already have destroyed it.
        if (CWnd* w = CWnd::FromHandle(hWnd))
            w->DestroyWindow();
        MSG msg;
        // Empties the queue so that nothing posted during the test is left waiting.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Hands over the log and leaves it empty, so each expectation covers only what happened since
    // the previous call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(wnd->log);
        return out;
    }

    // Google Test builds a new fixture for each test, so the clock starts again and the times in
    // the expectations count from the start of that test.
    qrx::HeadlessBackend backend;
    MmWnd* wnd = nullptr;
    // Must name the current window: TearDown destroys whatever this handle refers to.
    HWND hWnd = nullptr;
};

TEST_F(MmTest, PeriodicTimerPostsAtItsTimesInThePlatformsOrder)
{
    UINT id = timeSetEvent(25, 6, &PostTick, reinterpret_cast<DWORD_PTR>(hWnd), TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
    ASSERT_NE(id, 0u);
    // A 50 ms window timer against the 25 ms tick makes every second tick coincide with it, which
    // is what exposes the order.
    wnd->SetTimer(2, 50, nullptr);
    RunMessagesFor(110);
    // At 50 and 100 both are due: the posted tick comes before the window timer.
    EXPECT_EQ(Take(), (std::vector<std::string> { "tick @25", "tick @50", "timer 2 @50", "tick @75", "tick @100",
                                                  "timer 2 @100" }));
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
    // The clock goes from 110 to 160. A tick that survived the kill would show up at 125 and 150,
    // but only the window timer does.
    RunMessagesFor(50);
    EXPECT_EQ(Take(), (std::vector<std::string> { "timer 2 @150" }));
}

TEST_F(MmTest, PeriodicTimerDoesNotDriftWhenMessagesWait)
{
    // TIME_CALLBACK_FUNCTION is zero in the Windows headers, so leaving it out still asks for a
    // function callback.
    UINT id = timeSetEvent(25, 6, &PostTick, reinterpret_cast<DWORD_PTR>(hWnd), TIME_PERIODIC);
    // Nobody takes messages for 60 ms: the ticks still fall on 25, 50, then 75 and 100.
    backend.advance(60);
    // Starts at 60 and ends at 100, with the tick due at exactly 100 still delivered. The two
    // overdue ticks are both stamped 60, when they are handled; a period restarted from there
    // would give 85 instead of 75.
    RunMessagesFor(40);
    EXPECT_EQ(Take(), (std::vector<std::string> { "tick @60", "tick @60", "tick @75", "tick @100" }));
    timeKillEvent(id);
}

TEST_F(MmTest, OneShotTimerCallsOnceAndEndsByItself)
{
    UINT id = timeSetEvent(30, 0, &PostTick, reinterpret_cast<DWORD_PTR>(hWnd), TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    RunMessagesFor(100);
    EXPECT_EQ(Take(), (std::vector<std::string> { "tick @30" }));
    // The timer has already removed itself, so its id is unknown by now and no deadline is left
    // behind.
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
    EXPECT_EQ(backend.deadlines().next(), qrx::DeadlineList::kNever);
    // A zero delay and a missing callback are both refused, with 0 as the failure value.
    EXPECT_EQ(timeSetEvent(0, 0, &PostTick, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(10, 0, nullptr, 0, TIME_PERIODIC), 0u);
}

TEST_F(MmTest, PeriodicTimersAndJoystickCapturesHoldOffTheScreensaverWhileTheyRun)
{
    EXPECT_TRUE(backend.screensaverAllowed());
    const DWORD_PTR to = reinterpret_cast<DWORD_PTR>(hWnd);
    // All the calls down to the first RunMessagesFor happen at time 0, so this timer stays pending
    // until 30.
    UINT once = timeSetEvent(30, 0, &PostTick, to, TIME_ONESHOT);
    EXPECT_TRUE(backend.screensaverAllowed()) << "a one-shot timer";
    UINT tick = timeSetEvent(25, 6, &PostTick, to, TIME_PERIODIC);
    EXPECT_FALSE(backend.screensaverAllowed()) << "a periodic timer";
    EXPECT_EQ(joyReleaseCapture(JOYSTICKID1), JOYERR_NOERROR);
    EXPECT_FALSE(backend.screensaverAllowed()) << "releasing no capture ends no hold";
    backend.attachJoystick();
    // Taken while the periodic timer still runs, so two holds overlap and ending one must not lift
    // the other.
    ASSERT_EQ(joySetCapture(hWnd, JOYSTICKID1, 10, FALSE), JOYERR_NOERROR);
    EXPECT_EQ(timeKillEvent(tick), TIMERR_NOERROR);
    EXPECT_FALSE(backend.screensaverAllowed()) << "the capture holds it";
    EXPECT_EQ(timeKillEvent(tick), MMSYSERR_INVALPARAM);
    EXPECT_FALSE(backend.screensaverAllowed()) << "a second kill ends no hold";
    EXPECT_EQ(joyReleaseCapture(JOYSTICKID1), JOYERR_NOERROR);
    EXPECT_TRUE(backend.screensaverAllowed());

    // Two periodic timers: allowed again when both have ended; the one-shot's end changes nothing.
    UINT first = timeSetEvent(25, 6, &PostTick, to, TIME_PERIODIC);
    UINT second = timeSetEvent(40, 6, &PostTick, to, TIME_PERIODIC);
    // Long enough for the one-shot from time 0 to fire at 30 while both periodic timers are
    // running.
    RunMessagesFor(50);
    timeKillEvent(first);
    EXPECT_FALSE(backend.screensaverAllowed());
    timeKillEvent(second);
    EXPECT_TRUE(backend.screensaverAllowed());
    EXPECT_EQ(timeKillEvent(once), MMSYSERR_INVALPARAM) << "the one-shot has run";
    EXPECT_TRUE(backend.screensaverAllowed());
}

TEST_F(MmTest, TimerResolutionRequestsAreCountedAndMustMatch)
{
    // An end without a matching begin is refused. Two begins then need exactly two ends, and a
    // third end fails again.
    EXPECT_EQ(timeEndPeriod(6), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(6), TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(6), TIMERR_NOERROR);
    EXPECT_EQ(timeOpenPeriodRequests(6), 2);
    EXPECT_EQ(timeEndPeriod(6), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(6), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(6), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
}

std::string ExecutableFolder()
{
    char path[4096];
    // readlink adds no terminator, so one byte is kept free for it. On failure it returns -1 and
    // the result is an empty string.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    path[n > 0 ? n : 0] = 0;
    std::string s(path);
    return s.substr(0, s.rfind('/'));
}

// A tiny valid WAV: 8-bit mono, 4 samples.
std::string TinyWave()
{
    // The explicit lengths here and below are needed because the literals contain zero bytes, at
    // which a plain conversion to a string would stop.
    std::string fmt("fmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0", 24);
    std::string data("data\x04\0\0\0\x80\x90\x70\x80", 12);
    std::string body = "WAVE" + fmt + data;
    std::string size(4, '\0');
    // Writes the size lowest byte first, as RIFF requires. It counts what follows the size field:
    // 4 + 24 + 12 = 40, giving the bytes 40, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        size[std::size_t(i)] = char((body.size() >> (8 * i)) & 0xFF);
    return "RIFF" + size + body;
}

TEST_F(MmTest, SoundIsLookedUpBesideTheExecutableAndIsSilenceWhenMissingOrBad)
{
    const std::string beside = ExecutableFolder() + "/qrx_test_beside.wav";
    const std::string broken = ExecutableFolder() + "/qrx_test_broken.wav";
    WriteWholeFile(beside, TinyWave());
    WriteWholeFile(broken, "not a sound file at all");

    EXPECT_TRUE(PlaySound("qrx_test_beside.wav", nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_EQ(backend.playingSound(), "qrx_test_beside.wav");
    EXPECT_FALSE(PlaySound("qrx_no_such_sound.wav", nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_EQ(backend.playingSound(), "") << "a new sound ends the one playing, even when it is silence";
    EXPECT_FALSE(PlaySound(broken.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_TRUE(PlaySound(beside.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_EQ(backend.playingSound(), beside);
    // A null name stops the current sound and returns FALSE.
    EXPECT_FALSE(PlaySound(nullptr, nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_EQ(backend.playingSound(), "");

    auto sounds = backend.sounds();
    // Five calls were made but four are recorded: the null name adds no entry, while the missing
    // and the broken sound do.
    ASSERT_EQ(sounds.size(), 4u);
    EXPECT_EQ(sounds[0].path, beside);
    EXPECT_TRUE(sounds[0].played);
    EXPECT_EQ(sounds[1].name, "qrx_no_such_sound.wav");
    EXPECT_EQ(sounds[1].path, "");
    EXPECT_FALSE(sounds[2].played);
    char buffer[8];
    // A path that does not fit the buffer yields an empty string, never a shortened path.
    EXPECT_STREQ(PlaySoundResolvedPath("qrx_test_beside.wav", buffer, sizeof buffer), "") << "would be cut";
    std::remove(beside.c_str());
    std::remove(broken.c_str());

    // An installation's data folder relative to the executable comes next.
    const std::string dataFolder = ExecutableFolder() + "/../share/quarrix";
    std::filesystem::create_directories(dataFolder);
    WriteWholeFile(dataFolder + "/qrx_test_installed.wav", TinyWave());
    char found[4096];
    EXPECT_EQ(std::string(PlaySoundResolvedPath("qrx_test_installed.wav", found, sizeof found)),
              dataFolder + "/qrx_test_installed.wav");
    EXPECT_TRUE(PlaySound("qrx_test_installed.wav", nullptr, SND_FILENAME | SND_ASYNC));
    std::filesystem::remove(dataFolder + "/qrx_test_installed.wav");
    std::error_code ignored;  // folders that hold something else stay
    // Removes only empty folders, innermost first; the error code keeps a folder still in use from
    // throwing.
    std::filesystem::remove(dataFolder, ignored);
    std::filesystem::remove(ExecutableFolder() + "/../share", ignored);
}

TEST_F(MmTest, JoystickServiceWithoutJoystick)
{
    JOYCAPS caps;
    JOYINFO info;
    EXPECT_EQ(joyGetDevCaps(JOYSTICKID1, &caps, sizeof caps), JOYERR_UNPLUGGED);
    EXPECT_EQ(joyGetPos(JOYSTICKID1, &info), JOYERR_UNPLUGGED);
    EXPECT_EQ(joySetCapture(hWnd, JOYSTICKID1, 10, FALSE), JOYERR_UNPLUGGED);
    // The size is checked before the presence of a joystick: one byte too few gives JOYERR_PARMS,
    // not JOYERR_UNPLUGGED.
    EXPECT_EQ(joyGetDevCaps(JOYSTICKID1, &caps, sizeof caps - 1), JOYERR_PARMS);
    EXPECT_EQ(joyGetPos(16, &info), JOYERR_PARMS);
    EXPECT_EQ(joyReleaseCapture(JOYSTICKID1), JOYERR_NOERROR);
}

TEST_F(MmTest, JoystickCapabilitiesAndPositionsOnTheZeroTo65535Scale)
{
    backend.attachJoystick();
    JOYCAPSA caps;
    ASSERT_EQ(joyGetDevCaps(JOYSTICKID1, &caps, sizeof caps), JOYERR_NOERROR);
    // Pins the structure to the size it has in the Windows ANSI interface.
    EXPECT_EQ(sizeof caps, 404u);
    EXPECT_EQ(caps.wXmin, 0u);
    EXPECT_EQ(caps.wXmax, 65535u);
    EXPECT_EQ(caps.wYmax, 65535u);
    EXPECT_EQ(caps.wNumButtons, 4u);
    EXPECT_EQ(caps.wPeriodMin, 10u);
    struct {
        int axis;
        UINT raw;
    } cases[] = { { -32768, 0 }, { -1, 32767 }, { 0, 32768 }, { 32767, 65535 } };
    for (const auto& c : cases) {
        // The y axis gets the mirror image -x - 1, which stays in range even for -32768, where
        // plain negation would give 32768. Its reading is then 65535 minus the x reading.
        backend.setJoystickState(0, { c.axis, -c.axis - 1, 0b1010 });
        JOYINFO info;
        ASSERT_EQ(joyGetPos(JOYSTICKID1, &info), JOYERR_NOERROR);
        EXPECT_EQ(info.wXpos, c.raw) << c.axis;
        EXPECT_EQ(info.wYpos, 65535 - c.raw) << c.axis;
        EXPECT_EQ(info.wButtons, UINT(JOY_BUTTON2 | JOY_BUTTON4));
    }
}

TEST_F(MmTest, CaptureSendsMovesEveryPeriodAndButtonChanges)
{
    backend.attachJoystick();
    backend.setJoystickState(0, { 0, 0, 0 });
    ASSERT_EQ(joySetCapture(hWnd, JOYSTICKID1, 10, FALSE), JOYERR_NOERROR);
    // One capture at a time: a second request is refused even from the same window.
    EXPECT_EQ(joySetCapture(hWnd, JOYSTICKID1, 10, FALSE), JOYERR_NOCANDO);
    RunMessagesFor(30);
    backend.setJoystickState(0, { 100, -100, JOY_BUTTON1 });
    RunMessagesFor(10);
    backend.setJoystickState(0, { 100, -100, 0 });
    RunMessagesFor(10);
    // The state set at 30 is noticed by the poll at 40, and the button message comes before the
    // move. 257 is the changed-button flag 256 plus button 1 held; on release only 256 remains.
    EXPECT_EQ(Take(), (std::vector<std::string> { "move 32768,32768 b0 @10", "move 32768,32768 b0 @20",
                                                  "move 32768,32768 b0 @30", "down 257 @40", "move 32868,32668 b1 @40",
                                                  "up 256 @50", "move 32868,32668 b0 @50" }));
    EXPECT_EQ(joyReleaseCapture(JOYSTICKID1), JOYERR_NOERROR);
    RunMessagesFor(50);
    EXPECT_TRUE(Take().empty());

    // Only changes, at the shortest period offered.
    ASSERT_EQ(joySetCapture(hWnd, JOYSTICKID1, 1, TRUE), JOYERR_NOERROR);
    RunMessagesFor(30);
    backend.setJoystickState(0, { 0, 0, 0 });
    RunMessagesFor(20);
    // The first poll at 110 reports even though nothing moved. The polls at 120 and 130 stay
    // quiet, and the change made at 130 appears at 140.
    EXPECT_EQ(Take(), (std::vector<std::string> { "move 32868,32668 b0 @110", "move 32768,32768 b0 @140" }));
}

TEST_F(MmTest, CaptureNeedsAWindowAndEndsWithIt)
{
    backend.attachJoystick();
    EXPECT_EQ(joySetCapture(nullptr, JOYSTICKID1, 10, FALSE), JOYERR_PARMS);
    ASSERT_EQ(joySetCapture(hWnd, JOYSTICKID1, 10, FALSE), JOYERR_NOERROR);
    wnd->DestroyWindow();
    auto* other = new MmWnd;
    ASSERT_TRUE(other->Create(nullptr, "other"));
    // Both members move to the new window so that TearDown destroys this one; the old pointer must
    // not be used after DestroyWindow.
    hWnd = other->m_hWnd;
    wnd = other;
    // Would be JOYERR_NOCANDO if the destroyed window still held the capture.
    EXPECT_EQ(joySetCapture(hWnd, JOYSTICKID1, 10, FALSE), JOYERR_NOERROR);
}

} // namespace
