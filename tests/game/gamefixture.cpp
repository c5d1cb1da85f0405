/*
 * Builds the fixed world each game test runs in: bitmaps made in memory, a settings folder of its
 * own and a game session. SetUp prepares folder, environment and pictures before Restart builds
 * the session, and TearDown undoes this in reverse. The remaining helpers act on the current
 * session through m_pSession and m_pWnd, so they need one to exist.
 */
#include "gamefixture.h"

#include "CVirtDC.h"
#include "resources.h"
#include "test_files.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

void RegisterSolidBitmap(const char* pszName, int nWidth, int nHeight, COLORREF colour)
{
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 18 gives 54 bytes of pixels and
    // a row of 56.
    const int nRowBytes = (nWidth * 3 + 3) / 4 * 4;
    std::vector<unsigned char> data(40 + std::size_t(nRowBytes) * std::size_t(nHeight), 0);
    // Stores the value lowest byte first, as the bitmap header requires.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data[at + std::size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, std::uint32_t(nWidth));
    put32(8, std::uint32_t(nHeight));
    data[12] = 1;    // planes
    data[14] = 24;   // bits per pixel
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            std::size_t at = 40 + std::size_t(y) * std::size_t(nRowBytes) + std::size_t(x) * 3;
            // Pixels lie in the order blue, green, red.
            data[at] = GetBValue(colour);
            data[at + 1] = GetGValue(colour);
            data[at + 2] = GetRValue(colour);
        }
    }
    RegisterResource("BITMAP", pszName, data.data(), data.size());
}

void RegisterTestPictures()
{
    using namespace testcolours;
    RegisterSolidBitmap("backgrnd", 600, 450, BACKGROUND);
    RegisterSolidBitmap("QXTitle", 514, 343, TITLE);
    RegisterSolidBitmap("ball", 18, 18, BALL);
    for (int i = 0; i < 3; ++i)
        RegisterSolidBitmap(("base" + std::to_string(i + 1)).c_str(), 40, 22, PADDLE[i]);
    for (int n = 1; n <= 9; ++n)
        RegisterSolidBitmap(("brick" + std::to_string(n)).c_str(), 24, 13, Brick(n));
    RegisterSolidBitmap("coin", 24, 13, COIN);
    RegisterSolidBitmap("ruby", 24, 13, RUBY);
    RegisterSolidBitmap("diamond", 24, 13, DIAMOND);
}

void GameTest::SetUp()
{
    const auto* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id, suite and test name keep tests that run at the same time out of each other's
    // folders.
    m_pathConfig = std::filesystem::temp_directory_path()
        / ("quarrix-game-test-" + std::to_string(::getpid()) + "-" + pInfo->test_suite_name() + "-" + pInfo->name());
    // An earlier run with the same process id may have left its settings here.
    std::filesystem::remove_all(m_pathConfig);
    std::filesystem::create_directories(m_pathConfig / "quarrix");
    ::setenv("XDG_CONFIG_HOME", m_pathConfig.c_str(), 1);
    if (!SettingsText().empty())
        WriteWholeFile(SettingsFile().string(), SettingsText());
    RegisterTestPictures();
    Restart(Seed());
}

void GameTest::TearDown()
{
    // m_pWnd points into the session, so it is cleared as soon as the session is gone.
    m_pSession.reset();
    m_pWnd = nullptr;
    ClearRegisteredResources();
    std::filesystem::remove_all(m_pathConfig);
}

void GameTest::Restart(unsigned int nSeed)
{
    // Without this reset the new session would be built while the old one still existed.
    m_pSession.reset();
    m_pSession = std::make_unique<GameSession>(nSeed);
    m_pWnd = &m_pSession->Wnd();
    // Drops the sounds recorded during construction, so a test sees just those it causes.
    m_pSession->TakeSounds();
}

std::filesystem::path GameTest::SettingsFile() const
{
    return m_pathConfig / "quarrix" / "quarrix.ini";
}

std::string GameTest::ReadSettings() const
{
    return ReadWholeFile(SettingsFile().string());
}

void GameTest::PlaceBall(double x, double y, double vx, double vy)
{
    CDC* pDC = m_pSession->Surface();
    CSpeedSprite& ball = m_pWnd->GetBall();
    // Erased before the move, while the sprite still holds its old position.
    ball.Erase(pDC);
    ball.SetPosX(x);
    ball.SetPosY(y);
    ball.SetSpeedX(vx);
    ball.SetSpeedY(vy);
    ball.Draw(pDC);
}

void GameTest::PlaceBonus(const char* pszBitmap, int nValue, const CIntPoint& pt)
{
    CDC* pDC = m_pSession->Surface();
    CScoreSprite& bonus = m_pWnd->GetBonus();
    bonus.Erase(pDC);
    // The assignment replaces the whole sprite, so the old one is erased before it and the
    // position set after it.
    bonus = CScoreSprite(CSprite(CString(pszBitmap), FALSE), nValue);
    bonus.SetPosition(pt);
    bonus.Draw(pDC);
}

void GameTest::StartGame()
{
    m_pSession->Command(ID_GAME_START);
    m_pSession->TakeSounds();
}

bool GameTest::AnyPixel(const CIntRect& rc, bool (*pfnTest)(COLORREF)) const
{
    // The right and bottom edges are exclusive, so an empty rectangle yields false.
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (pfnTest(m_pSession->Pixel(x, y)))
                return true;
    return false;
}
