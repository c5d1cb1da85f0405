/*
 * Checks CGame in two parts: the rules for score, balls and the active and running flags, and the
 * text and boxes it draws. RecordingGame puts the object into a chosen state and logs the virtual
 * Pause and Resume calls. Canvas supplies a DC over a pixel array, so drawing is judged by its
 * pixels, often against a second canvas drawn by a simpler call. The last test makes the
 * allocation of the fonts fail and checks the message with which the process dies.
 */
#include "cgame.h"
#include "test_files.h"

#include "failing_new.h"
#include "gdi.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// A game that records the virtual calls the base class makes on itself.
class RecordingGame : public CGame {
public:
    // Logs the call and then passes it on, since the base method makes the state change that the
    // tests also check.
    void Pause() override
    {
        m_strCalls += "Pause ";
        CGame::Pause();
    }
    BOOL Resume() override
    {
        m_strCalls += "Resume ";
        return CGame::Resume();
    }
    // Writes the base fields directly, so a case can start in a chosen state without a logged call
    // or an adjusted highscore.
    void SetState(int nScore, int nHighscore, int nBalls, BOOL bActive, BOOL bRunning)
    {
        m_nScore = nScore;
        m_nHighscore = nHighscore;
        m_nBalls = nBalls;
        m_bActive = bActive;
        m_bRunning = bRunning;
    }
    std::string m_strCalls;
};

// A small pixel buffer with a DC drawing on it.
class Canvas {
public:
    // Changed recognises drawing by its difference from this colour, so a test must not draw in
    // it.
    static constexpr COLORREF kBackground = RGB(10, 20, 30);

    Canvas(int nWidth, int nHeight)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_pixels(std::size_t(nWidth) * nHeight, kBackground)
    {
        // The DC draws straight into the storage of m_pixels, so the vector must not be resized
        // afterwards.
        m_dc.Attach(CreateBufferDC(PixelBuffer{m_pixels.data(), nWidth, nHeight, nWidth}, nullptr));
    }
    CDC* DC() { return &m_dc; }
    COLORREF At(int x, int y) const { return m_pixels[std::size_t(y) * m_nWidth + x]; }
    const std::vector<std::uint32_t>& Pixels() const { return m_pixels; }
    // The smallest rectangle holding every pixel that is no longer the background.
    RECT Changed() const
    {
        // Starts turned inside out, so the first changed pixel sets all four sides. An untouched
        // 200 x 40 canvas gives 200, 40, 0, 0, where left is greater than right.
        RECT rc = {m_nWidth, m_nHeight, 0, 0};
        for (int y = 0; y < m_nHeight; ++y)
            for (int x = 0; x < m_nWidth; ++x)
                if (At(x, y) != kBackground) {
                    rc.left = std::min<LONG>(rc.left, x);
                    rc.top = std::min<LONG>(rc.top, y);
                    // Right and bottom lie one past the last changed pixel: a single pixel at 5, 6
                    // gives 5, 6, 6, 7.
                    rc.right = std::max<LONG>(rc.right, x + 1);
                    rc.bottom = std::max<LONG>(rc.bottom, y + 1);
                }
        return rc;
    }

private:
    int m_nWidth;
    int m_nHeight;
    // Declared before m_dc and so destroyed after it: the DC never outlives the pixels it draws
    // on.
    std::vector<std::uint32_t> m_pixels;
    CDC m_dc;
};

TEST(CGame, StartsWithEverythingZero)
{
    CGame game;
    EXPECT_EQ(game.GetScore(), 0);
    EXPECT_EQ(game.GetHighscore(), 0);
    EXPECT_EQ(game.GetBalls(), 0);
    EXPECT_FALSE(game.IsActive());
    EXPECT_FALSE(game.IsRunning());
}

TEST(CGame, ProtocolEdgeCases)
{
    struct Case {
        const char* label;
        int score, highscore, balls;
        BOOL active, running;
        // A plain function pointer, so the lambdas in the table cannot capture and get the game
        // and the result as arguments.
        void (*act)(RecordingGame&, int& result);
        int expectResult;
        int expectScore, expectHighscore, expectBalls;
        BOOL expectActive, expectRunning;
        const char* expectCalls;
    };
    // AddScore returns the new score and lifts the highscore only when passed: 90 + 10 raises 95
    // to 100, while 20 - 30 = -10 leaves 20 alone. Losing the last ball returns 0 and ends
    // nothing, as the game stays active and running. StartGame clears the score but keeps balls
    // and highscore.
    const Case cases[] = {
        {"resume while inactive", 0, 0, 0, FALSE, FALSE,
         [](RecordingGame& g, int& r) { r = g.Resume(); }, 0, 0, 0, 0, FALSE, FALSE, "Resume "},
        {"resume while active", 5, 5, 2, TRUE, FALSE,
         [](RecordingGame& g, int& r) { r = g.Resume(); }, 1, 5, 5, 2, TRUE, TRUE, "Resume "},
        {"negative score keeps highscore", 20, 20, 3, TRUE, TRUE,
         [](RecordingGame& g, int& r) { r = g.AddScore(-30); }, -10, -10, 20, 3, TRUE, TRUE, ""},
        {"score passes highscore", 90, 95, 3, TRUE, TRUE,
         [](RecordingGame& g, int& r) { r = g.AddScore(10); }, 100, 100, 100, 3, TRUE, TRUE, ""},
        {"score reaches highscore", 90, 100, 3, TRUE, TRUE,
         [](RecordingGame& g, int& r) { r = g.AddScore(10); }, 100, 100, 100, 3, TRUE, TRUE, ""},
        {"start without resume", 70, 120, 2, FALSE, FALSE,
         [](RecordingGame& g, int& r) { g.StartGame(FALSE); r = 0; }, 0, 0, 120, 2, TRUE, FALSE, ""},
        {"start with resume", 70, 120, 2, FALSE, FALSE,
         [](RecordingGame& g, int& r) { g.StartGame(TRUE); r = 0; }, 0, 0, 120, 2, TRUE, TRUE, "Resume "},
        {"end game", 40, 120, 2, TRUE, TRUE,
         [](RecordingGame& g, int& r) { g.EndGame(); r = 0; }, 0, 40, 120, 0, FALSE, FALSE, "Pause "},
        {"lose the last ball", 0, 0, 1, TRUE, TRUE,
         [](RecordingGame& g, int& r) { r = g.LoseBall(); }, 0, 0, 0, 0, TRUE, TRUE, ""},
        {"set balls", 0, 0, 1, FALSE, FALSE,
         [](RecordingGame& g, int& r) { g.SetBalls(3); r = 0; }, 0, 0, 0, 3, FALSE, FALSE, ""},
        {"pause", 10, 10, 1, TRUE, TRUE,
         [](RecordingGame& g, int& r) { g.Pause(); r = 0; }, 0, 10, 10, 1, TRUE, FALSE, "Pause "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingGame game;
        game.SetState(c.score, c.highscore, c.balls, c.active, c.running);
        // A value that no case expects, so an action that left the result unset would fail.
        int nResult = -12345;
        c.act(game, nResult);
        EXPECT_EQ(nResult, c.expectResult);
        EXPECT_EQ(game.GetScore(), c.expectScore);
        EXPECT_EQ(game.GetHighscore(), c.expectHighscore);
        EXPECT_EQ(game.GetBalls(), c.expectBalls);
        EXPECT_EQ(game.IsActive(), c.expectActive);
        EXPECT_EQ(game.IsRunning(), c.expectRunning);
        EXPECT_EQ(game.m_strCalls, c.expectCalls);
    }
}

TEST(CGame, DrawSmallTextLeavesTheSurfaceAsFound)
{
    CGame game;
    Canvas canvas(200, 40);
    CFont font;
    ASSERT_TRUE(font.CreateFont(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial"));
    CDC* pDC = canvas.DC();
    // The font, colour and background mode set here differ from what the small text is drawn with,
    // so a setting that is not put back shows up below.
    pDC->SelectObject(&font);
    pDC->SetTextColor(RGB(1, 2, 3));
    pDC->SetBkMode(OPAQUE);

    game.DrawSmallText(pDC, CIntPoint(10, 5), CString("Score:"), RGB(255, 0, 0));

    EXPECT_EQ(pDC->GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(pDC->GetBkMode(), OPAQUE);
    EXPECT_EQ(pDC->GetCurrentFont(), &font);
    // Transparent text in the small font (a 20-pixel cell): only glyph pixels change, inside the
    // cell whose top-left corner is the point, and the background around them stays.
    RECT rc = canvas.Changed();
    EXPECT_GE(rc.left, 10);
    EXPECT_GE(rc.top, 5);
    EXPECT_LE(rc.bottom, 25);
    // Proves that something was drawn; on an untouched canvas the three checks above would hold as
    // well.
    EXPECT_LT(rc.left, rc.right);
    // An opaque background would have filled the corner of the cell.
    EXPECT_EQ(canvas.At(10, 5), Canvas::kBackground);
    bool bRed = false;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (GetRValue(canvas.At(x, y)) > 200 && GetGValue(canvas.At(x, y)) < 60)
                bRed = true;
    EXPECT_TRUE(bRed) << "no pixel in the text colour";
}

TEST(CGame, BigTextUsesTheBigFont)
{
    CGame game;
    Canvas small(400, 100);
    Canvas big(400, 100);
    game.DrawSmallText(small.DC(), CIntPoint(0, 0), CString("Game Over"), RGB(220, 220, 0));
    game.DrawBigText(big.DC(), 0, 0, CString("Game Over"), RGB(220, 220, 0));
    RECT rcSmall = small.Changed();
    RECT rcBig = big.Changed();
    EXPECT_LE(rcSmall.bottom, 20);
    // Changed measures the glyph pixels, not the font's cell, so the heights are checked against
    // limits instead of exact values.
    EXPECT_GT(rcBig.bottom - rcBig.top, 30);
    EXPECT_LE(rcBig.bottom, 65);
}

TEST(CGame, DrawNumberWritesTheDecimalText)
{
    struct Case {
        int n;
        const char* text;
    };
    // The two extremes are the longest texts, and INT_MIN has no positive counterpart to convert.
    const Case cases[] = {{0, "0"}, {-10, "-10"}, {2147483647, "2147483647"}, {INT_MIN, "-2147483648"}};
    CGame game;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Canvas number(200, 30);
        Canvas text(200, 30);
        game.DrawNumber(number.DC(), CIntPoint(3, 4), c.n, RGB(0, 0, 255));
        game.DrawSmallText(text.DC(), CIntPoint(3, 4), CString(c.text), RGB(0, 0, 255));
        // Both canvases use the same point and colour, so equal pixels mean equal text, without
        // reading glyphs.
        EXPECT_EQ(number.Pixels(), text.Pixels());
    }
}

TEST(CGame, NumberBoxesAreWhiteWithTheNumberInside)
{
    RecordingGame game;
    // Three different numbers, so a box that showed the wrong field would fail.
    game.SetState(888, 12, 3, TRUE, TRUE);
    using DrawBox = void (CGame::*)(CDC*, const CIntRect&, COLORREF);
    struct Case {
        const char* label;
        DrawBox draw;
        int n;
    };
    const Case cases[] = {{"score", &CGame::DrawScoreBox, 888},
                          {"highscore", &CGame::DrawHighscoreBox, 12},
                          {"balls", &CGame::DrawBallsBox, 3}};
    const CIntRect rect(20, 10, 120, 34);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Canvas box(150, 50);
        (game.*c.draw)(box.DC(), rect, RGB(0, 0, 0));
        // The fill leaves the right and bottom edges out.
        EXPECT_EQ(box.At(20, 10), RGB(255, 255, 255));
        EXPECT_EQ(box.At(119, 33), RGB(255, 255, 255));
        EXPECT_EQ(box.At(120, 33), Canvas::kBackground);
        EXPECT_EQ(box.At(119, 34), Canvas::kBackground);
        EXPECT_EQ(box.At(19, 10), Canvas::kBackground);

        // Rebuilds the box by hand: a white fill, then the number 2 pixels right of and below the
        // corner, at 22, 12.
        Canvas expected(150, 50);
        RECT rc = {20, 10, 120, 34};
        expected.DC()->FillRect(&rc, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
        game.DrawNumber(expected.DC(), CIntPoint(22, 12), c.n, RGB(0, 0, 0));
        EXPECT_EQ(box.Pixels(), expected.Pixels());
    }
}

TEST(CGame, BoxWipesOutTheNumberShownBefore)
{
    RecordingGame game;
    Canvas canvas(150, 50);
    const CIntRect rect(20, 10, 120, 34);
    // Five wide digits come first and a single 1 after them, so digits left over from the first
    // drawing would differ from the fresh canvas.
    game.SetState(88888, 88888, 0, TRUE, TRUE);
    game.DrawScoreBox(canvas.DC(), rect, RGB(0, 0, 0));
    game.SetState(1, 88888, 0, TRUE, TRUE);
    game.DrawScoreBox(canvas.DC(), rect, RGB(0, 0, 0));

    Canvas fresh(150, 50);
    game.DrawScoreBox(fresh.DC(), rect, RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixels(), fresh.Pixels());
}

using CGameDeathTest = ::testing::Test;

TEST_F(CGameDeathTest, FontAllocationFailureNamesModuleAndLine)
{
    // EXPECT_DEATH runs the block in a child process, so the forced failure does not reach other
    // tests. Allocation 1 is the small font. The expected line is looked up by the text of the
    // statement in cgame.cpp, so changing that statement means changing the string here too.
    EXPECT_DEATH(
        {
            FailNothrowNew(1);
            CGame game;
        },
        "Not enough memory to create object !, file cgame.cpp, line "
            + std::to_string(SourceLineOf("source/framework/cgame.cpp", "m_pSmallFont = QRX_NEW(CFont);")));
    // The first allocation succeeds and the second, for the big font, fails, which ties the test
    // to the order small before big.
    EXPECT_DEATH(
        {
            FailNothrowNew(2);
            CGame game;
        },
        "Not enough memory to create object !, file cgame.cpp, line "
            + std::to_string(SourceLineOf("source/framework/cgame.cpp", "m_pBigFont = QRX_NEW(CFont);")));
}

} // namespace
