// quarrix-sim: runs the real game window on the headless backend in virtual time and prints
// what happens on every tick. See Usage() for the options and the output format.

#include "gamesession.h"
#include "standard_streams.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// Printed as it stands by --help. Option names, defaults, columns and exit codes are repeated here
// from the code below, so both have to change together.
const char* const s_pszUsage = R"(Usage: quarrix-sim [options]

Runs the real Quarrix game window on the headless backend: a virtual clock, injected input and
no display. Nothing is shown and nothing is played; the settings file is read from and written to
a fresh temporary folder unless --config is given.

Options:
  --seed N            calendar time in seconds the random generator is seeded from (default 1)
  --duration MS       virtual time to run, in milliseconds (default 10000)
  --command MS:NAME   at virtual time MS give the command NAME: start (Ctrl+N), pause
                      (p: pause or continue), quit; may be repeated. Without any --command the
                      game is started at time 0.
  --mouse MS:X,...    mouse script: at time MS the mouse moves to client x X (y 300); a list of
                      MS:X pairs separated by commas, in time order; X from -32768 to 32767
                      (the window system hands the game x as a 16-bit number)
  --track             built-in tracker: before every tick the mouse is put where the paddle's
                      centre is under the ball's centre
  --joystick MS:D,... joystick script: from time MS the joystick's x deflection is D thousandths
                      (-1000 .. 1000); chooses joystick control at time 0
  --config DIR        use DIR as the configuration folder (the settings file is DIR/quarrix/quarrix.ini);
                      a relative DIR is taken from the current folder
  --title             start no game by itself (the title screen stays until a --command start)
  --screen FILE       at the end write the client area (592 x 405) to FILE: PNG when the name
                      ends in .png, otherwise binary PPM
  --window FILE       at the end write what the screen shows (592 x 424: the menu bar and the
                      client area as last presented) to FILE, in the same formats
  --quiet             print no tick lines, only the summary
  --help              this text

Output: one line per tick message the window handled (every 25 ms while a game runs):
  T X Y VX VY PADDLE SCORE HIGH BALLS R0 ... R14
  T        virtual time in milliseconds
  X Y      the ball's exact position (top-left corner), 3 decimals
  VX VY    the ball's velocity in pixels per tick, 4 decimals
  PADDLE   the paddle's x
  SCORE HIGH BALLS   score, highscore and balls left
  Rk       row slot k: y of its brick 0 and its count of standing bricks as Y/N ("-/0" while
           the slot has never held a row)
A line beginning with "#" names the columns first; at the end one line
  # end T SCORE HIGH BALLS STATE
gives the final time and numbers, STATE being title, running, paused or over.

Exit status: 0 after the run, 1 when the game failed, a picture or the output could not be
written, 2 for a bad option (numbers are whole decimal numbers in range, with a sign only where
one is allowed).
)";

const char* const s_pszNumber = "a whole number from 0 to 4294967295";
const char* const s_pszMouseScript = "MS:X pairs separated by commas, MS a whole number from 0 to 4294967295, "
                                     "X one from -32768 to 32767";
const char* const s_pszJoystickScript = "MS:D pairs separated by commas, MS a whole number from 0 to 4294967295, "
                                        "D one from -1000 to 1000";

// The client x the game can be given: the window system packs it into 16 signed bits.
constexpr int kMinMouseX = -32768;
constexpr int kMaxMouseX = 32767;
// The joystick's deflection in thousandths.
constexpr int kMinJoystick = -1000;
constexpr int kMaxJoystick = 1000;

struct TimedValue {
    unsigned int nMs;
    int nValue;
};

struct TimedCommand {
    unsigned int nMs;
    UINT nID;
};

// What the command line asks for.
struct Options {
    unsigned int nSeed = 1;
    unsigned int nDuration = 10000;
    std::vector<TimedCommand> aCommands;
    std::vector<TimedValue> aMouse;
    std::vector<TimedValue> aJoystick;
    bool bTrack = false;
    bool bTitle = false;
    bool bQuiet = false;
    std::string strScreen;
    std::string strWindow;
    std::string strConfig;      // absolute; empty for a fresh temporary folder
};

// A whole number of the type's range written in decimal digits only (a sign only where the type
// has one): "-1" for an unsigned number, "12abc", "" and numbers past the range are refused.
template <typename Number>
bool ParseNumber(std::string_view str, Number& n)
{
    // Parsed into a local first, so the caller's number keeps its default when the text is
    // refused.
    Number v {};
    auto [pEnd, error] = std::from_chars(str.data(), str.data() + str.size(), v);
    // from_chars is content with a leading number: for "12abc" it reports 12 without an error and
    // leaves pEnd at the a, so only the comparison with the end refuses the rest.
    if (str.empty() || error != std::errc() || pEnd != str.data() + str.size())
        return false;
    n = v;
    return true;
}

bool ParseUnsigned(std::string_view str, unsigned int& n)
{
    return ParseNumber(str, n);
}

// "MS:V,MS:V,..." with integer values from nMin to nMax.
bool ParseScript(std::string_view str, int nMin, int nMax, std::vector<TimedValue>& out)
{
    for (;;) {
        std::size_t nEnd = str.find(',');
        std::string_view strPair = str.substr(0, nEnd);
        std::size_t nColon = strPair.find(':');
        TimedValue value {};
        if (nColon == std::string_view::npos || !ParseNumber(strPair.substr(0, nColon), value.nMs)
            || !ParseNumber(strPair.substr(nColon + 1), value.nValue) || value.nValue < nMin || value.nValue > nMax)
            return false;
        out.push_back(value);
        if (nEnd == std::string_view::npos)
            return true;
        str.remove_prefix(nEnd + 1);
    }
}

// Splits at the first colon, so "500:pause" gives 500 and ID_GAME_PAUSE. When the name is refused,
// out already holds the time, so use it only on true.
bool ParseCommand(const std::string& str, TimedCommand& out)
{
    std::size_t nColon = str.find(':');
    if (nColon == std::string::npos || !ParseUnsigned(std::string_view(str).substr(0, nColon), out.nMs))
        return false;
    std::string strName = str.substr(nColon + 1);
    if (strName == "start")
        out.nID = ID_GAME_START;
    else if (strName == "pause")
        out.nID = ID_GAME_PAUSE;
    else if (strName == "quit")
        out.nID = ID_GAME_QUIT;
    else
        return false;
    return true;
}

// Runs from the window's after-tick hook, so the values are those left by the tick just handled.
// The columns must keep the order of the header line that main prints.
void PrintTick(GameSession& session)
{
    CQRXWnd& wnd = session.Wnd();
    CSpeedSprite& ball = wnd.GetBall();
    std::printf("%u %.3f %.3f %.4f %.4f %d %d %d %d", session.Now(), ball.GetPosX(), ball.GetPosY(),
                ball.GetSpeedX(), ball.GetSpeedY(), wnd.GetPaddle().GetX(), wnd.GetScore(),
                wnd.GetHighscore(), wnd.GetBalls());
    for (int k = 0; k < CQRXWnd::ROW_SLOTS; ++k) {
        CBrick& row = wnd.GetRow(k);
        if (row.GetSize() == 0) {
            std::printf(" -/0");
            continue;
        }
        // A row at y 60 with 12 bricks still visible prints as 60/12; y comes from brick 0 even
        // when that brick is gone.
        int nStanding = 0;
        for (unsigned i = 0; i < row.GetSize(); ++i)
            nStanding += row.GetAt(i).IsVisible() ? 1 : 0;
        std::printf(" %d/%d", row.GetAt(0).GetY(), nStanding);
    }
    std::printf("\n");
}

int Fail(const char* pszWhat, const char* pszArg)
{
    std::fprintf(stderr, "quarrix-sim: %s: %s\n(try --help)\n", pszWhat, pszArg);
    return 2;
}

// A bad value of an option: what was given and what the option takes.
int FailValue(const char* pszOption, const char* pszValue, const char* pszExpected)
{
    std::fprintf(stderr, "quarrix-sim: bad %s \"%s\": expected %s\n(try --help)\n", pszOption, pszValue, pszExpected);
    return 2;
}

// Everything printed reached the output; otherwise says so and gives status 1.
int FinishOutput(int nResult)
{
    // Only a failed flush leaves its reason in errno; an earlier write's is gone by now.
    const char* pszReason = nullptr;
    if (std::fflush(stdout) != 0)
        pszReason = errno != 0 ? std::strerror(errno) : "write error";
    else if (std::ferror(stdout))
        pszReason = "write error";
    if (pszReason != nullptr) {
        std::fprintf(stderr, "quarrix-sim: cannot write the output: %s\n", pszReason);
        return 1;
    }
    return nResult;
}

// Reads the command line into options. Empty when the run goes ahead, otherwise the status to
// end with (0 after --help, 2 for a bad option, which has been told).
std::optional<int> ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string strArg = argv[i];
        auto value = [&](const char*& psz) {
            if (i + 1 >= argc)
                return false;
            psz = argv[++i];
            return true;
        };
        // A file or folder: there, not empty and not the next option.
        auto name = [&](const char*& psz) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || std::strncmp(argv[i + 1], "--", 2) == 0)
                return false;
            psz = argv[++i];
            return true;
        };
        const char* psz = ""; // what a bad option's message shows: empty when its value is missing
        if (strArg == "--help" || strArg == "-h") {
            std::fputs(s_pszUsage, stdout);
            return FinishOutput(0);
        } else if (strArg == "--seed") {
            if (!value(psz) || !ParseUnsigned(psz, options.nSeed))
                return FailValue("--seed", psz, s_pszNumber);
        } else if (strArg == "--duration") {
            if (!value(psz) || !ParseUnsigned(psz, options.nDuration))
                return FailValue("--duration", psz, s_pszNumber);
        } else if (strArg == "--command") {
            TimedCommand command {};
            if (!value(psz) || !ParseCommand(psz, command))
                return FailValue("--command", psz, "MS:NAME, MS a whole number from 0 to 4294967295, NAME start, pause or quit");
            options.aCommands.push_back(command);
        } else if (strArg == "--mouse") {
            if (!value(psz) || !ParseScript(psz, kMinMouseX, kMaxMouseX, options.aMouse))
                return FailValue("--mouse", psz, s_pszMouseScript);
        } else if (strArg == "--joystick") {
            if (!value(psz) || !ParseScript(psz, kMinJoystick, kMaxJoystick, options.aJoystick))
                return FailValue("--joystick", psz, s_pszJoystickScript);
        } else if (strArg == "--title") {
            options.bTitle = true;
        } else if (strArg == "--track") {
            options.bTrack = true;
        } else if (strArg == "--quiet") {
            options.bQuiet = true;
        } else if (strArg == "--screen") {
            if (!name(psz))
                return Fail("missing file name", "--screen");
            options.strScreen = psz;
        } else if (strArg == "--window") {
            if (!name(psz))
                return Fail("missing file name", "--window");
            options.strWindow = psz;
        } else if (strArg == "--config") {
            if (!name(psz))
                return Fail("missing folder", "--config");
            // The game takes only an absolute XDG_CONFIG_HOME; a relative one would be ignored
            // and the user's own settings used.
            std::error_code error;
            const std::filesystem::path folder = std::filesystem::absolute(psz, error);
            if (error)
                return Fail("cannot resolve the folder", psz);
            options.strConfig = folder.string();
        } else {
            return Fail("unknown option", argv[i]);
        }
    }
    if (options.aCommands.empty() && !options.bTitle)
        options.aCommands.push_back({0, ID_GAME_START});
    return std::nullopt;
}

// The temporary settings folder of a run without --config, removed with its contents at the end.
class TemporaryConfigFolder {
public:
    TemporaryConfigFolder() = default;
    ~TemporaryConfigFolder()
    {
        if (!m_path.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_path, error);
        }
    }
    TemporaryConfigFolder(const TemporaryConfigFolder&) = delete;
    TemporaryConfigFolder& operator=(const TemporaryConfigFolder&) = delete;

    // Makes a fresh folder; false, with the name tried in Path(), when none can be made.
    bool Make()
    {
        std::error_code error;
        std::random_device random;
        do {
            m_path = std::filesystem::temp_directory_path(error) / ("quarrix-sim-" + std::to_string(random()));
        } while (!error && !std::filesystem::create_directory(m_path, error) && !error);
        if (error) {
            m_tried = m_path;
            m_path.clear();
            return false;
        }
        return true;
    }
    const std::filesystem::path& Path() const { return m_path.empty() ? m_tried : m_path; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_tried;
};

// Runs the game for the options' duration, feeding commands, mouse and joystick input at their
// times and printing each tick unless quiet. Whether a game was started.
bool RunSession(GameSession& session, const Options& options)
{
    if (!options.aJoystick.empty())
        session.Command(ID_CONTROL_JOYSTICK);
    std::printf("# T X Y VX VY PADDLE SCORE HIGH BALLS R0..R14 (seed %u)\n", options.nSeed);
    if (!options.bQuiet)
        session.Wnd().m_fnAfterTick = [&session] { PrintTick(session); };

    const std::vector<TimedCommand>& aCommands = options.aCommands;
    const std::vector<TimedValue>& aMouse = options.aMouse;
    const std::vector<TimedValue>& aJoystick = options.aJoystick;
    std::size_t nNextCommand = 0, nNextMouse = 0, nNextJoystick = 0;
    int nTrackedX = -1;
    bool bStarted = false;
    for (unsigned int nMs = 0; nMs <= options.nDuration && session.IsWindowAlive(); ++nMs) {
        while (nNextCommand < aCommands.size() && aCommands[nNextCommand].nMs <= nMs) {
            bStarted = bStarted || aCommands[nNextCommand].nID == ID_GAME_START;
            session.Command(aCommands[nNextCommand++].nID);
        }
        while (nNextMouse < aMouse.size() && aMouse[nNextMouse].nMs <= nMs)
            session.MouseMove(aMouse[nNextMouse++].nValue, 300);
        while (nNextJoystick < aJoystick.size() && aJoystick[nNextJoystick].nMs <= nMs)
            session.SetJoystickX(aJoystick[nNextJoystick++].nValue);
        if (!session.IsWindowAlive())
            break;
        if (options.bTrack) {
            CQRXWnd& wnd = session.Wnd();
            int nX = wnd.GetBall().GetX() + wnd.GetBall().GetWidth() / 2 - wnd.GetPaddle().GetWidth() / 2;
            if (nX != nTrackedX) {
                session.MouseMove(nX, 300);
                nTrackedX = nX;
            }
        }
        if (nMs < options.nDuration)
            session.Advance(1);
    }
    return bStarted;
}

// The end line, then the pictures asked for. 1 when a picture could not be written.
int WriteResults(GameSession& session, const Options& options, bool bStarted)
{
    if (!session.IsWindowAlive()) {
        std::printf("# end %u - - - closed\n", session.Now());
        return 0;
    }
    CQRXWnd& wnd = session.Wnd();
    const char* pszState = wnd.IsRunning() ? "running" : wnd.IsActive() ? "paused" : bStarted ? "over" : "title";
    std::printf("# end %u %d %d %d %s\n", session.Now(), wnd.GetScore(), wnd.GetHighscore(), wnd.GetBalls(), pszState);
    int nResult = 0;
    if (!options.strScreen.empty() && !WriteImageFile(options.strScreen, session.ClientImage())) {
        std::fprintf(stderr, "quarrix-sim: cannot write %s\n", options.strScreen.c_str());
        nResult = 1;
    }
    if (!options.strWindow.empty() && !WriteImageFile(options.strWindow, session.PresentedImage())) {
        std::fprintf(stderr, "quarrix-sim: cannot write %s\n", options.strWindow.c_str());
        nResult = 1;
    }
    return nResult;
}

} // namespace

int main(int argc, char** argv)
{
    if (!PrepareStandardStreams())
        return 1;
    Options options;
    if (std::optional<int> nStatus = ParseOptions(argc, argv, options))
        return *nStatus;

    // The user's own settings stay untouched: a fresh folder unless one was named.
    TemporaryConfigFolder temporary;
    if (options.strConfig.empty()) {
        if (!temporary.Make())
            return Fail("cannot make a settings folder", temporary.Path().c_str());
        options.strConfig = temporary.Path().string();
    }
    ::setenv("XDG_CONFIG_HOME", options.strConfig.c_str(), 1);

    int nResult = 0;
    try {
        GameSession session(options.nSeed);
        const bool bStarted = RunSession(session, options);
        nResult = WriteResults(session, options, bStarted);
    } catch (const exception& e) {
        std::fprintf(stderr, "quarrix-sim: %s\n", e.what());
        nResult = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarrix-sim: %s\n", e.what());
        nResult = 1;
    }
    return FinishOutput(nResult);
}
