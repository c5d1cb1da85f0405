// quarrix-sim: runs the real game window on the headless backend in virtual time and prints
// what happens on every tick. See Usage() for the options and the output format.

#include "gamesession.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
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
                      MS:X pairs separated by commas, in time order
  --track             built-in tracker: before every tick the mouse is put where the paddle's
                      centre is under the ball's centre
  --joystick MS:D,... joystick script: from time MS the joystick's x deflection is D thousandths
                      (-1000 .. 1000); chooses joystick control at time 0
  --config DIR        use DIR as the configuration folder (the settings file is DIR/quarrix/quarrix.ini)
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

Exit status: 0 after the run, 1 when the game failed or a picture could not be written, 2 for a
bad option (numbers are whole decimal numbers in range, with a sign only where one is allowed).
)";

const char* const s_pszNumber = "a whole number from 0 to 4294967295";
// These ranges are the limits of unsigned int and int, the two types ParseScript fills, and have
// to follow TimedValue if its fields change.
const char* const s_pszScript = "MS:V pairs separated by commas, MS a whole number from 0 to 4294967295, "
                                "V one from -2147483648 to 2147483647";

struct TimedValue {
    unsigned int nMs;
    int nValue;
};

struct TimedCommand {
    unsigned int nMs;
    UINT nID;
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

// "MS:V,MS:V,..." with integer values.
bool ParseScript(std::string_view str, std::vector<TimedValue>& out)
{
    // Takes one pair off the front per round: "0:100,500:-20" adds {0, 100}, then {500, -20}, and
    // ends as no comma is left. A trailing comma leaves an empty pair, which is refused.
    for (;;) {
        std::size_t nEnd = str.find(',');
        std::string_view strPair = str.substr(0, nEnd);
        std::size_t nColon = strPair.find(':');
        TimedValue value {};
        if (nColon == std::string_view::npos || !ParseNumber(strPair.substr(0, nColon), value.nMs)
            || !ParseNumber(strPair.substr(nColon + 1), value.nValue))
            return false;
        // Appended, not replaced: a repeated option continues the list of the one before it, and
        // nothing sorts the pairs.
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

} // namespace

// Reads the options, picks the settings folder, drives the session one virtual millisecond at a
// time and removes the folder if it was made here. Bad options return before any folder or session
// exists.
int main(int argc, char** argv)
{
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
    std::string strConfig;

    for (int i = 1; i < argc; ++i) {
        std::string strArg = argv[i];
        // Takes the argument after the option and moves i past it, so the loop does not read it as
        // an option itself. When there is none it returns false and leaves psz as it was.
        auto value = [&](const char*& psz) {
            if (i + 1 >= argc)
                return false;
            psz = argv[++i];
            return true;
        };
        const char* psz = ""; // what a bad option's message shows: empty when its value is missing
        if (strArg == "--help" || strArg == "-h") {
            std::fputs(s_pszUsage, stdout);
            return 0;
        } else if (strArg == "--seed") {
            if (!value(psz) || !ParseUnsigned(psz, nSeed))
                return FailValue("--seed", psz, s_pszNumber);
        } else if (strArg == "--duration") {
            if (!value(psz) || !ParseUnsigned(psz, nDuration))
                return FailValue("--duration", psz, s_pszNumber);
        } else if (strArg == "--command") {
            TimedCommand command {};
            if (!value(psz) || !ParseCommand(psz, command))
                return FailValue("--command", psz, "MS:NAME, MS a whole number from 0 to 4294967295, NAME start, pause or quit");
            aCommands.push_back(command);
        } else if (strArg == "--mouse") {
            if (!value(psz) || !ParseScript(psz, aMouse))
                return FailValue("--mouse", psz, s_pszScript);
        } else if (strArg == "--joystick") {
            if (!value(psz) || !ParseScript(psz, aJoystick))
                return FailValue("--joystick", psz, s_pszScript);
        } else if (strArg == "--title") {
            bTitle = true;
        } else if (strArg == "--track") {
            bTrack = true;
        } else if (strArg == "--quiet") {
            bQuiet = true;
        } else if (strArg == "--screen") {
            if (!value(psz))
                return Fail("missing file name", "--screen");
            strScreen = psz;
        } else if (strArg == "--window") {
            if (!value(psz))
                return Fail("missing file name", "--window");
            strWindow = psz;
        } else if (strArg == "--config") {
            if (!value(psz))
                return Fail("missing folder", "--config");
            strConfig = psz;
        } else {
            return Fail("unknown option", argv[i]);
        }
    }
    // Any --command at all, even just a quit, suppresses this automatic start.
    if (aCommands.empty() && !bTitle)
        aCommands.push_back({0, ID_GAME_START});

    // The user's own settings stay untouched: a fresh folder unless one was named.
    std::filesystem::path pathTemp;
    if (strConfig.empty()) {
        std::error_code error;
        std::random_device random;
        // create_directory returns false without an error when the name is already taken, and only
        // then is another number tried. A folder that existed before is therefore never reused,
        // nor deleted at the end.
        do {
            pathTemp = std::filesystem::temp_directory_path(error) / ("quarrix-sim-" + std::to_string(random()));
        } while (!error && !std::filesystem::create_directory(pathTemp, error) && !error);
        if (error)
            return Fail("cannot make a settings folder", pathTemp.c_str());
        strConfig = pathTemp.string();
    }
    ::setenv("XDG_CONFIG_HOME", strConfig.c_str(), 1);

    int nResult = 0;
    try {
        // Start-up reads the settings file, so XDG_CONFIG_HOME has to be set before this line. The
        // session lives inside the try block, so its destructor closes the window before the
        // temporary folder is removed.
        GameSession session(nSeed);
        if (!aJoystick.empty())
            session.Command(ID_CONTROL_JOYSTICK);
        std::printf("# T X Y VX VY PADDLE SCORE HIGH BALLS R0..R14 (seed %u)\n", nSeed);
        if (!bQuiet)
            session.Wnd().m_fnAfterTick = [&session] { PrintTick(session); };

        // Each index marks the first entry not yet carried out. The lists are walked in the order
        // given, so an entry with an earlier time than the one before it waits for that one.
        std::size_t nNextCommand = 0, nNextMouse = 0, nNextJoystick = 0;
        int nTrackedX = -1;
        bool bStarted = false;
        // With --duration 100 the rounds go from 0 to 100 but the clock moves only 100 times:
        // input due at 100 is still given, and no time passes after it.
        for (unsigned int nMs = 0; nMs <= nDuration && session.IsWindowAlive(); ++nMs) {
            while (nNextCommand < aCommands.size() && aCommands[nNextCommand].nMs <= nMs) {
                // Without this the summary could not tell a finished game from the title screen,
                // as neither is running or active.
                bStarted = bStarted || aCommands[nNextCommand].nID == ID_GAME_START;
                session.Command(aCommands[nNextCommand++].nID);
            }
            while (nNextMouse < aMouse.size() && aMouse[nNextMouse].nMs <= nMs)
                session.MouseMove(aMouse[nNextMouse++].nValue, 300);
            while (nNextJoystick < aJoystick.size() && aJoystick[nNextJoystick].nMs <= nMs)
                session.SetJoystickX(aJoystick[nNextJoystick++].nValue);
            // A command may have ended the window in this round, and Wnd() below needs it alive.
            if (!session.IsWindowAlive())
                break;
            if (bTrack) {
                CQRXWnd& wnd = session.Wnd();
                // The mouse x that brings the paddle's middle under the ball's. A ball at 100 that
                // is 16 wide and a paddle 64 wide give 100 + 8 - 32 = 76.
                int nX = wnd.GetBall().GetX() + wnd.GetBall().GetWidth() / 2 - wnd.GetPaddle().GetWidth() / 2;
                // Sent only when the target changes, so a scripted mouse move stays in force until
                // the ball shifts the target.
                if (nX != nTrackedX) {
                    session.MouseMove(nX, 300);
                    nTrackedX = nX;
                }
            }
            if (nMs < nDuration)
                session.Advance(1);
        }

        if (session.IsWindowAlive()) {
            CQRXWnd& wnd = session.Wnd();
            // The order matters: a game that is active without running is paused, and only when it
            // is neither does bStarted decide between over and title.
            const char* pszState = wnd.IsRunning() ? "running" : wnd.IsActive() ? "paused" : bStarted ? "over" : "title";
            std::printf("# end %u %d %d %d %s\n", session.Now(), wnd.GetScore(), wnd.GetHighscore(),
                        wnd.GetBalls(), pszState);
            // A failed picture sets the exit status but does not keep the other one from being
            // written.
            if (!strScreen.empty() && !WriteImageFile(strScreen, session.ClientImage())) {
                std::fprintf(stderr, "quarrix-sim: cannot write %s\n", strScreen.c_str());
                nResult = 1;
            }
            if (!strWindow.empty() && !WriteImageFile(strWindow, session.PresentedImage())) {
                std::fprintf(stderr, "quarrix-sim: cannot write %s\n", strWindow.c_str());
                nResult = 1;
            }
        } else {
            // Now() asks the backend rather than the window, so the time is still known here,
            // while the scores are given as dashes.
            std::printf("# end %u - - - closed\n", session.Now());
        }
    } catch (const exception& e) {
        std::fprintf(stderr, "quarrix-sim: %s\n", e.what());
        nResult = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarrix-sim: %s\n", e.what());
        nResult = 1;
    }
    // Empty when --config named a folder, so the user's own folder is never removed. A failure to
    // remove is ignored and leaves the exit status alone.
    if (!pathTemp.empty()) {
        std::error_code error;
        std::filesystem::remove_all(pathTemp, error);
    }
    return nResult;
}
