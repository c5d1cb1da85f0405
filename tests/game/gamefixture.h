#pragma once
// The game on the headless backend with pictures of known, solid colours in place of the art,
// so that tests check game numbers, positions and colours, never the look of a picture.

#include "CVirtDC.h"
#include "gamesession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace testcolours {
constexpr COLORREF BACKGROUND = RGB(0, 96, 0);
constexpr COLORREF TITLE = RGB(128, 0, 128);
constexpr COLORREF BALL = RGB(200, 200, 200);
constexpr COLORREF PADDLE[3] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 128, 0)};
constexpr COLORREF COIN = RGB(255, 255, 0);
constexpr COLORREF RUBY = RGB(255, 0, 128);
constexpr COLORREF DIAMOND = RGB(0, 255, 255);
// Brick n (1..9) has the blue part 20 * n.
constexpr COLORREF Brick(int n) { return RGB(90, 40, BYTE(20 * n)); }
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF WHITE = RGB(255, 255, 255);
} // namespace testcolours

// Registers a solid 24-bit bitmap resource of that size and colour.
void RegisterSolidBitmap(const char* pszName, int nWidth, int nHeight, COLORREF colour);
// Registers every picture the game loads, in its real size, each in its test colour.
void RegisterTestPictures();

// Each test gets an empty settings folder and the test pictures; SetUp leaves the window on the
// title screen, built from the seed the test chose (Seed()).
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual unsigned int Seed() const { return 1; }
    // Written before the window is built when not empty.
    virtual std::string SettingsText() const { return ""; }

    std::filesystem::path SettingsFile() const;
    std::string ReadSettings() const;
    // A new session in place of the current one (the old window is destroyed first).
    void Restart(unsigned int nSeed);

    // Puts the ball at an exact position with a velocity and makes it visible there.
    void PlaceBall(double x, double y, double vx, double vy);
    // Makes the bonus item one of that picture and value at pt and draws it there.
    void PlaceBonus(const char* pszBitmap, int nValue, const CIntPoint& pt);
    // Starts a game and leaves the clock where it is: the first block of rows stands, the ball
    // is served, nothing has moved yet.
    void StartGame();
    // Whether some pixel of the client rectangle passes the test.
    bool AnyPixel(const CIntRect& rc, bool (*pfnTest)(COLORREF)) const;

    std::filesystem::path m_pathConfig;
    std::unique_ptr<GameSession> m_pSession;
    CWatchedQRXWnd* m_pWnd = nullptr;
};
