// The SDL backend on SDL's dummy video and audio drivers: a window and its surface, presentation
// with red and blue swapped, the loop and its deadlines, signals, a virtual joystick, sound out.

#include "mm.h"
#include "sdl_allocation_watch.h"
#include "sdl_backend.h"
#include "sdl_test_window.h"
#include "sdl_virtual_joystick.h"
#include "sdl_wav.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <thread>

// Throwing allocations above this many bytes fail (0: none), to show what running out of memory
// does to the backend.
static std::atomic<std::size_t> s_failNewAbove { 0 };

void* operator new(std::size_t size)
{
    const std::size_t limit = s_failNewAbove.load();
    if (limit != 0 && size > limit)
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// GCC takes these for a free() of what new returned; here new takes its blocks from malloc.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

// A PCM (or, with format tag 3, float) WAV header whose data chunk claims `claimed` bytes.
std::string WavHeader(std::uint32_t freq, std::uint16_t channels, std::uint16_t bits, std::uint32_t claimed,
                      std::uint16_t formatTag = 1)
{
    std::string out;
    auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    out += "RIFF";
    u32(36 + claimed);
    out += "WAVEfmt ";
    u32(16);
    u16(formatTag);
    u16(channels);
    u32(freq);
    u32(freq * channels * bits / 8);
    u16(std::uint16_t(channels * bits / 8));
    u16(bits);
    out += "data";
    u32(claimed);
    return out;
}

// The header, then zeros up to `size` bytes (a sparse file where the file system allows).
void WriteWav(const std::string& path, const std::string& header, std::uint64_t size)
{
    std::ofstream(path, std::ios::binary) << header;
    std::filesystem::resize_file(path, size);
}

class SdlBackendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The dummy drivers unless the environment asks for others.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    void SetUp() override
    {
        backend = qrx::SdlBackend::Create();
        ASSERT_NE(backend, nullptr);
    }
    std::unique_ptr<qrx::SdlBackend> backend;
};

TEST_F(SdlBackendTest, WindowSurfaceShowsThePresentedRectanglesOnly)
{
    EXPECT_EQ(backend->describe().rfind("SDL 2.", 0), 0u) << backend->describe();
    auto window = backend->createWindow(10, 10, 592, 424, "smoke");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width(), 592);
    EXPECT_EQ(window->height(), 424);
    window->show(true);
    std::uint32_t* pixels = window->pixels();
    const COLORREF orange = RGB(250, 120, 10);
    for (int y = 100; y < 110; ++y)
        for (int x = 200; x < 220; ++x)
            pixels[y * window->pitch() + x] = orange;
    pixels[window->pitch() * 300 + 300] = RGB(1, 2, 3);  // changed but never presented
    RECT changed { 200, 100, 220, 110 };
    window->present(&changed, 1);
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 205, 105), orange);
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 219, 109), orange);
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 220, 109), RGB(0, 0, 0));
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 300, 300), RGB(0, 0, 0));
    window.reset();
}

TEST_F(SdlBackendTest, ScaledWindowSurfaceShowsEachPresentedPixelAsABlock)
{
    // The dummy driver's display is 1024 x 768.
    backend->requestDisplayScale(2);
    auto window = backend->createWindow(10, 10, 200, 100, "scaled");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width(), 200) << "the program's picture keeps its own size";
    EXPECT_EQ(window->pitch(), 200);
    window->show(true);
    const COLORREF orange = RGB(250, 120, 10);
    window->pixels()[50 * window->pitch() + 60] = orange;
    window->pixels()[50 * window->pitch() + 61] = RGB(1, 2, 3);  // changed but never presented
    RECT changed { 60, 50, 61, 51 };
    window->present(&changed, 1);
    for (int y = 99; y <= 102; ++y)
        for (int x = 119; x <= 123; ++x)
            EXPECT_EQ(qrx::SurfacePixel(window.get(), x, y), x >= 120 && x < 122 && y >= 100 && y < 102 ? orange : 0u)
                << x << ", " << y;
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 399, 199), 0u);
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 400, 0), 0xFFFFFFFFu) << "the window is 400 x 200";
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 0, 200), 0xFFFFFFFFu);
    window.reset();

    // 4 x 592 does not fit 1024: the factor is the largest that does.
    backend->requestDisplayScale(4);
    window = backend->createWindow(0, 0, 592, 424, "fitted");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 591, 423), 0u);
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 592, 0), 0xFFFFFFFFu);
}

TEST_F(SdlBackendTest, WindowMadeLargerShowsThePictureEnlargedCentredAndMapsTheMouseBack)
{
    auto window = backend->createWindow(10, 10, 200, 100, "fitted");
    ASSERT_NE(window, nullptr);
    window->show(true);
    const COLORREF orange = RGB(250, 120, 10);
    window->pixels()[50 * window->pitch() + 60] = orange;
    RECT changed { 60, 50, 61, 51 };
    window->present(&changed, 1);
    qrx::InputEvent event;
    while (backend->pollInput(event)) {
    }
    // 500 x 300: twice, at (50, 50), black around.
    qrx::ResizeWindow(window.get(), 500, 300);
    bool exposed = false;
    while (backend->pollInput(event))
        exposed = exposed || event.kind == qrx::InputKind::Exposed;
    EXPECT_TRUE(exposed) << "the platform is told to show everything again";
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 50 + 120, 50 + 100), orange);
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 50 + 121, 50 + 101), orange);
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 50 + 122, 50 + 100), 0u);
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 49, 60), 0u);
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 499, 299), 0u);
    window->pixels()[0] = orange;
    RECT corner { 0, 0, 1, 1 };
    window->present(&corner, 1);
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 50, 50), orange) << "later presents keep the fit";
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 49, 49), 0u);
    qrx::PushPointerMove(window.get(), 50 + 121, 50 + 101);
    ASSERT_TRUE(backend->pollInput(event));
    EXPECT_EQ(event.kind, qrx::InputKind::MouseMove);
    EXPECT_EQ(event.x, 60);
    EXPECT_EQ(event.y, 50);

    // Its own size again: the normal picture.
    qrx::ResizeWindow(window.get(), 200, 100);
    while (backend->pollInput(event)) {
    }
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 60, 50), orange);
    EXPECT_EQ(qrx::SurfacePixel(window.get(), 0, 0), orange);
    qrx::PushPointerMove(window.get(), 60, 50);
    ASSERT_TRUE(backend->pollInput(event));
    EXPECT_EQ(event.x, 60);
    EXPECT_EQ(event.y, 50);
}

TEST_F(SdlBackendTest, DeadlinesRunOnTheLoopThreadNeverBeforeTheirTimes)
{
    qrx::DeadlineList& deadlines = backend->deadlines();
    const std::uint64_t start = backend->now();
    std::vector<std::uint64_t> late;  // how long after its due time each call ran
    const std::thread::id loop = std::this_thread::get_id();
    bool otherThread = false;
    int id = deadlines.add(start + 5, 5, [&] {
        otherThread = otherThread || std::this_thread::get_id() != loop;
        late.push_back(backend->now() - (start + 5 * (late.size() + 1)));
    });
    // A call before its time would show as a huge unsigned lateness.
    while (late.size() < 20)
        backend->pump(true);
    deadlines.remove(id);
    EXPECT_FALSE(otherThread);
    for (std::uint64_t ms : late)
        EXPECT_LT(ms, 1000u);

    // Removed, it runs no more: the next wait ends at the next deadline only.
    bool ended = false;
    deadlines.add(backend->now() + 30, 0, [&] { ended = true; });
    while (!ended)
        backend->pump(true);
    EXPECT_EQ(late.size(), 20u);
}

TEST_F(SdlBackendTest, WakeFromAnotherThreadEndsTheWait)
{
    int far = backend->deadlines().add(backend->now() + 10000, 0, [] {});
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        backend->wake();
    });
    auto start = std::chrono::steady_clock::now();
    backend->pump(true);
    auto waited = std::chrono::steady_clock::now() - start;
    waker.join();
    backend->deadlines().remove(far);
    EXPECT_LT(waited, std::chrono::seconds(5));
}

TEST_F(SdlBackendTest, EndingSignalsArriveAsACloseRequestOrWithoutAWindowAsAQuit)
{
    // Waits (at most 5 s) for the backend's next input event.
    auto next = [&] {
        int guard = backend->deadlines().add(backend->now() + 5000, 0, [] {});
        qrx::InputEvent e;
        e.kind = qrx::InputKind::MouseMove;
        for (int i = 0; i < 100 && !backend->pollInput(e); ++i)
            backend->pump(true);
        backend->deadlines().remove(guard);
        return e;
    };
    for (int sig : { SIGTERM, SIGINT, SIGHUP }) {
        ASSERT_EQ(kill(getpid(), sig), 0);
        qrx::InputEvent e = next();
        EXPECT_EQ(e.kind, qrx::InputKind::Quit) << "signal " << sig;
    }
    auto window = backend->createWindow(0, 0, 40, 30, "signals");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    qrx::InputEvent e;
    do
        e = next();
    while (e.kind != qrx::InputKind::CloseRequest && e.kind != qrx::InputKind::MouseMove);
    EXPECT_EQ(e.kind, qrx::InputKind::CloseRequest);
    EXPECT_EQ(e.window, window.get());
}

TEST_F(SdlBackendTest, PointerMovesWaitingTogetherArriveAsTheLastOnePerWindow)
{
    auto first = backend->createWindow(0, 0, 40, 30, "first");
    auto second = backend->createWindow(50, 0, 40, 30, "second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->show(true);
    second->show(true);
    qrx::InputEvent e;
    while (backend->pollInput(e)) {
    }
    std::vector<std::string> got;
    auto take = [&] {
        got.clear();
        while (backend->pollInput(e)) {
            if (e.kind == qrx::InputKind::MouseMove)
                got.push_back(std::string(e.window == first.get() ? "first " : "second ")
                              + std::to_string(e.x) + "," + std::to_string(e.y));
        }
    };
    qrx::PushPointerMove(first.get(), 1, 2);
    qrx::PushPointerMove(first.get(), 3, 4);
    qrx::PushPointerMove(first.get(), 5, 6);
    take();
    EXPECT_EQ(got, std::vector<std::string>({ "first 5,6" }));
    // A move over another window ends the run: each window gets its last move, in their order.
    qrx::PushPointerMove(first.get(), 7, 8);
    qrx::PushPointerMove(second.get(), 9, 10);
    qrx::PushPointerMove(second.get(), 11, 12);
    qrx::PushPointerMove(first.get(), 13, 14);
    take();
    EXPECT_EQ(got, std::vector<std::string>({ "first 7,8", "second 11,12", "first 13,14" }));
}

TEST_F(SdlBackendTest, VirtualJoystickAxesAndButtonsReadBack)
{
    int index = qrx::AttachVirtualJoystick();
    ASSERT_GE(index, 0);
    EXPECT_GE(backend->joystickCount(), 1);
    struct {
        int value;
    } cases[] = { { -32768 }, { 0 }, { 32767 }, { 1234 } };
    for (const auto& c : cases) {
        ASSERT_TRUE(qrx::SetVirtualJoystickAxis(index, 0, c.value));
        ASSERT_TRUE(qrx::SetVirtualJoystickAxis(index, 1, -c.value - 1));
        ASSERT_TRUE(qrx::SetVirtualJoystickButton(index, 2, c.value > 0));
        qrx::JoystickState state;
        ASSERT_TRUE(backend->joystickState(index, state));
        EXPECT_EQ(state.x, c.value);
        EXPECT_EQ(state.y, -c.value - 1);
        EXPECT_EQ(state.buttons, c.value > 0 ? 4u : 0u);
    }
    qrx::DetachVirtualJoystick(index);
    qrx::JoystickState state;
    EXPECT_FALSE(backend->joystickState(index, state));
}

TEST_F(SdlBackendTest, JoystickServiceReadsTheFirstSdlJoystickOnTheZeroTo65535Scale)
{
    qrx::InstallBackend(backend.get());
    int index = qrx::AttachVirtualJoystick();
    ASSERT_EQ(index, 0);
    JOYCAPS caps;
    ASSERT_EQ(joyGetDevCaps(JOYSTICKID1, &caps, sizeof caps), JOYERR_NOERROR);
    EXPECT_EQ(caps.wXmax, 65535u);
    EXPECT_EQ(caps.wNumButtons, 4u);
    struct {
        int raw;
        UINT position;
    } cases[] = { { -32768, 0 }, { -1, 32767 }, { 0, 32768 }, { 32767, 65535 } };
    for (const auto& c : cases) {
        qrx::SetVirtualJoystickAxis(index, 0, c.raw);
        qrx::SetVirtualJoystickAxis(index, 1, c.raw);
        qrx::SetVirtualJoystickButton(index, 0, true);
        JOYINFO info;
        ASSERT_EQ(joyGetPos(JOYSTICKID1, &info), JOYERR_NOERROR);
        EXPECT_EQ(info.wXpos, c.position) << c.raw;
        EXPECT_EQ(info.wYpos, c.position) << c.raw;
        EXPECT_EQ(info.wButtons, UINT(JOY_BUTTON1));
    }
    qrx::DetachVirtualJoystick(index);
    JOYINFO info;
    EXPECT_EQ(joyGetPos(JOYSTICKID1, &info), JOYERR_UNPLUGGED);
    qrx::InstallBackend(nullptr);
}

TEST_F(SdlBackendTest, SoundPlaysFromAFileAndIsSilenceOtherwise)
{
    const char* path = "sdl_backend_test.wav";
    {
        // 16-bit mono, 100 samples of a square wave.
        std::ofstream out(path, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        u32(36 + 200);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(22050);
        u32(44100);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(200);
        for (int i = 0; i < 100; ++i)
            u16(std::uint16_t(i % 20 < 10 ? 8000 : -8000));
    }
    EXPECT_FALSE(backend->playSound("missing.wav", nullptr));
    EXPECT_TRUE(backend->playSound("tone.wav", path));
    EXPECT_EQ(backend->audioBufferFrames(), 1024);
    EXPECT_FALSE(backend->playSound("self", "/proc/self/status"));
    EXPECT_FALSE(backend->soundPlaying()) << "a failed sound still ends the one playing";

    // A device silent for a while is closed (its thread would keep running), and opened again
    // by the next sound.
    EXPECT_TRUE(backend->playSound("tone.wav", path));
    auto start = std::chrono::steady_clock::now();
    while (backend->audioBufferFrames() != 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        backend->pump(true);
    EXPECT_EQ(backend->audioBufferFrames(), 0);
    EXPECT_TRUE(backend->playSound("tone.wav", path));
    EXPECT_EQ(backend->audioBufferFrames(), 1024);
    backend->stopSound();
    std::remove(path);
}

TEST_F(SdlBackendTest, SoundFilesThatAreEmptyTooLongOrNotRegularAreSilenceAndReserveLittle)
{
    TempFolder folder;
    const std::uint64_t maxFile = qrx::kMaxWavFileBytes;
    const struct {
        const char* label;
        std::string header;
        std::uint64_t size;
        bool played;
    } cases[] = {
        { "empty", "", 0, false },
        { "header only", WavHeader(8000, 1, 8, 0), 44, false },
        { "claims 4 GiB, holds 8 samples", WavHeader(8000, 1, 8, 0xFFFFFF00u), 52, true },
        { "no RIFF chunk, claims 4 GiB", WavHeader(8000, 1, 8, 0xFFFFFF00u).substr(8), 44, true },
        { "59 s at 8 kHz", WavHeader(8000, 1, 8, 59 * 8000), 44 + 59 * 8000, true },
        { "61 s at 8 kHz", WavHeader(8000, 1, 8, 61 * 8000), 44 + 61 * 8000, false },
        { "100 MB at 8 kHz, whose converted size overflowed", WavHeader(8000, 1, 8, 100000000), 44 + 100000000, false },
        { "16 MiB of 48 kHz float stereo", WavHeader(48000, 2, 32, std::uint32_t(maxFile - 44), 3), maxFile, true },
        { "one byte more", WavHeader(48000, 2, 32, std::uint32_t(maxFile - 43), 3), maxFile + 1, false },
    };
    qrx::WatchSdlAllocations(0);
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = folder.File("case" + std::to_string(n++) + ".wav");
        WriteWav(path, c.header, c.size);
        EXPECT_EQ(backend->playSound("case.wav", path.c_str()), c.played) << c.label;
        // SDL is never asked for much more than the file holds, whatever its header claims.
        EXPECT_LE(qrx::WatchSdlAllocations(0), maxFile + 4096) << c.label;
        backend->stopSound();
    }

    // A FIFO would block a reader until a writer comes; a folder cannot be read.
    const std::string fifo = folder.File("fifo.wav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(backend->playSound("fifo.wav", fifo.c_str()));
    EXPECT_FALSE(backend->playSound("folder.wav", folder.Path().c_str()));
}

// A sound that failed to load is remembered with its file as it was (which file, size, time of
// the last change): while that stays, the file is not read again, so a playable sound written
// into it under the same size and time still fails; any change brings it back.
TEST_F(SdlBackendTest, ASoundThatFailedIsNotReadAgainUntilItsFileChanges)
{
    TempFolder folder;
    // 61 s at 8 kHz is over the length bound; the same bytes at 16 kHz are 30.5 s and play.
    const std::uint32_t dataBytes = 61 * 8000;
    const std::string playable = WavHeader(16000, 1, 8, dataBytes);
    // A sound that played stays converted under its name: each round has a name of its own.
    std::string path;
    auto makeRejected = [&] {
        WriteWav(path, WavHeader(8000, 1, 8, dataBytes), 44 + dataBytes);
        EXPECT_FALSE(backend->playSound(path.c_str(), path.c_str()));
    };
    // The playable header written over the rejected one, keeping the file, its size and its time.
    auto makePlayableUnseen = [&] {
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << playable;
        const timespec times[2] = { before.st_atim, before.st_mtim };
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    const struct {
        const char* label;
        std::function<void()> change;
    } changes[] = {
        { "touched", [&] {
              struct stat st {};
              ASSERT_EQ(::stat(path.c_str(), &st), 0);
              timespec times[2] = { st.st_atim, st.st_mtim };
              times[1].tv_sec += 1;
              ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
          } },
        { "grown by a byte", [&] { std::filesystem::resize_file(path, 44 + dataBytes + 1); } },
        { "replaced by another file of the same size and time", [&] {
              const std::string other = folder.File("other.wav");
              std::filesystem::copy_file(path, other);
              struct stat st {};
              ASSERT_EQ(::stat(path.c_str(), &st), 0);
              const timespec times[2] = { st.st_atim, st.st_mtim };
              ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
              std::filesystem::rename(other, path);
          } },
    };
    int round = 0;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.label);
        path = folder.File("long" + std::to_string(round++) + ".wav");
        makeRejected();
        makePlayableUnseen();
        EXPECT_FALSE(backend->playSound(path.c_str(), path.c_str())) << "read again though unchanged";
        c.change();
        EXPECT_TRUE(backend->playSound(path.c_str(), path.c_str())) << "not read again after the change";
        backend->stopSound();
    }
}

TEST(WavConversion, DataEndingInsideAFrameConvertsAsItsWholeFrames)
{
    // 6 channels of 8 bits: 60 frames of a ramp, then 4 bytes of a frame that is not there. The
    // header's block alignment says 1 byte, so SDL's loader keeps the 4 bytes (with the right
    // alignment it drops them itself); SDL's converter then wrote its samples off alignment.
    std::string whole;
    for (int i = 0; i < 60 * 6; ++i)
        whole += char(0x80 + (i % 64));
    const auto wav = [](const std::string& data) {
        std::string file = WavHeader(8000, 6, 8, std::uint32_t(data.size())) + data;
        file[32] = 1;
        file[33] = 0;
        return std::vector<std::uint8_t>(file.begin(), file.end());
    };
    const std::vector<std::uint8_t> cut = wav(whole + "\x90\x90\x90\x90");
    const std::uint16_t sampleType = qrx::RequestedSoundFormat().sampleType;
    for (const qrx::SoundFormat device : { qrx::SoundFormat{ 48000, sampleType, 2 }, qrx::SoundFormat{ 8000, sampleType, 6 } }) {
        const std::vector<std::uint8_t> expected = qrx::ConvertWav(wav(whole), device);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(qrx::ConvertWav(cut, device), expected) << device.freq << " Hz, " << device.channels << " channels";
    }
}

TEST_F(SdlBackendTest, RunningOutOfMemoryWhileLoadingASoundIsSilence)
{
    TempFolder folder;
    // One second of 16-bit mono: 16000 bytes of samples, more than either limit below lets through.
    auto tone = [&](const char* name) {
        const std::string path = folder.File(name);
        WriteWav(path, WavHeader(8000, 1, 16, 16000), 44 + 16000);
        return path;
    };
    ASSERT_TRUE(backend->playSound("opens the device", tone("first.wav").c_str()));

    qrx::WatchSdlAllocations(4096);
    EXPECT_FALSE(backend->playSound("sdl.wav", tone("sdl.wav").c_str()));
    qrx::WatchSdlAllocations(0);

    const std::string ours = tone("ours.wav");
    s_failNewAbove = 4096;
    bool played = true;
    EXPECT_NO_THROW(played = backend->playSound("ours.wav", ours.c_str()));
    s_failNewAbove = 0;
    EXPECT_FALSE(played);

    // Nothing was kept of the failed loads: with memory back, the same files play.
    EXPECT_TRUE(backend->playSound("sdl.wav", folder.File("sdl.wav").c_str()));
    EXPECT_TRUE(backend->playSound("ours.wav", ours.c_str()));
    backend->stopSound();
}

} // namespace
