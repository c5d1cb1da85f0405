// The brick wall: the first block of rows, the wall step, reused row slots, the wall's speed,
// the bonus item's drifting, and the random generator behind the rows' pictures.

#include "gamefixture.h"
#include "gamevalues.h"

#include <vector>

namespace {

int Standing(CBrick& row)
{
    int n = 0;
    for (unsigned i = 0; i < row.GetSize(); ++i)
        n += row.GetAt(i).IsVisible() ? 1 : 0;
    return n;
}

// Runs wall steps until one creates a row.
void StepUntilRow(CQRXWnd& wnd)
{
    for (int i = 0; i < 20; ++i)
        if (wnd.AdvanceWall(wnd.GetSurface()) == 1)
            return;
    FAIL() << "no row within 20 wall steps";
}

// A generator state whose next three draws pass the test. A wall step that creates a row draws,
// in order: the bonus item's vanishing test, the row's picture, and (no item present) the
// placing test.
template <class Test>
unsigned int StateWhoseDraws(Test test)
{
    for (unsigned int nState = 0;; ++nState) {
        SeedRandom(nState);
        int a = Random(), b = Random(), c = Random();
        if (test(a, b, c))
            return nState;
    }
}

// Runs wall steps that create no row until the next step will create one.
void StepToJustBeforeARow(CQRXWnd& wnd)
{
    while (wnd.GetNextRowY() + 4 < -20)
        wnd.AdvanceWall(wnd.GetSurface());
}

} // namespace

TEST(RandomTest, DrawsTheLinearCongruentialSequence)
{
    // state * 1103515245 + 12345, bits 16 to 30: from seed 1 the well-known sequence.
    SeedRandom(1);
    const int aExpected[] = {16838, 5758, 10113, 17515, 31051};
    for (int n : aExpected)
        EXPECT_EQ(Random(), n);
    SeedRandom(0xFFFFFFFFu);
    EXPECT_EQ(GetRandomState(), 0xFFFFFFFFu);
    Random();
    EXPECT_EQ(GetRandomState(), 0xFFFFFFFFu * 1103515245u + 12345u);
}

using WallTest = GameTest;

TEST_F(WallTest, NewGameBuildsTheFirstBlockOfFiveRows)
{
    StartGame();
    EXPECT_EQ(m_pWnd->GetNextRow(), 5);
    EXPECT_EQ(m_pWnd->GetNextRowY(), -70);
    EXPECT_EQ(m_pWnd->GetWallPeriod(), 2800);
    const int aY[5] = {39, 25, 11, -3, -17};
    for (int k = 0; k < CQRXWnd::ROW_SLOTS; ++k) {
        CBrick& row = m_pWnd->GetRow(k);
        if (k >= 5) {
            EXPECT_EQ(row.GetSize(), 0u) << "slot " << k;
            continue;
        }
        ASSERT_EQ(row.GetSize(), 15u) << "slot " << k;
        int nVisible = Standing(row);
        // A bonus item may have taken one brick's place.
        EXPECT_GE(nVisible, 14) << "slot " << k;
        for (unsigned i = 0; i < 15; ++i) {
            CSprite& brick = row.GetAt(i);
            EXPECT_EQ(brick.GetY(), aY[k]) << "slot " << k << " brick " << i;
            EXPECT_EQ(brick.GetX(), 37 + 25 * int(i)) << "slot " << k << " brick " << i;
            EXPECT_EQ(brick.GetWidth(), 24);
            EXPECT_EQ(brick.GetHeight(), 13);
        }
    }
    EXPECT_TRUE(m_pWnd->IsRunning());
    EXPECT_EQ(m_pWnd->GetBalls(), 3);
    EXPECT_EQ(m_pWnd->GetScore(), 0);
}

TEST_F(WallTest, AllBricksOfARowShowOnePictureOnTheScreen)
{
    StartGame();
    // Row slot 0 stands at y 39: every brick there that is not the bonus item has the row's colour.
    CBrick& row = m_pWnd->GetRow(0);
    COLORREF rowColour = CLR_INVALID;
    for (unsigned i = 0; i < 15; ++i) {
        if (!row.GetAt(i).IsVisible())
            continue;
        COLORREF c = m_pSession->Pixel(37 + 25 * int(i) + 12, 45);
        if (rowColour == CLR_INVALID)
            rowColour = c;
        EXPECT_EQ(c, rowColour) << "brick " << i;
    }
    bool bBrickColour = false;
    for (int n = 1; n <= 9; ++n)
        bBrickColour = bBrickColour || rowColour == testcolours::Brick(n);
    EXPECT_TRUE(bBrickColour) << std::hex << rowColour;
    // The 1-pixel gap between bricks stays black.
    EXPECT_EQ(m_pSession->Pixel(61, 45), testcolours::BLACK);
}

TEST_F(WallTest, StepWithoutNewRowMovesEveryVisibleBrickDownByFour)
{
    StartGame();
    std::vector<int> aBefore;
    for (int k = 0; k < 5; ++k)
        aBefore.push_back(m_pWnd->GetRow(k).GetAt(0).GetY());
    int nScore = m_pWnd->GetScore();
    // After the first block the next row is 50 steps of 4 pixels away from the top.
    EXPECT_EQ(m_pWnd->AdvanceWall(m_pSession->Surface()), 0);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(m_pWnd->GetRow(k).GetAt(0).GetY(), aBefore[std::size_t(k)] + 4) << "slot " << k;
    EXPECT_EQ(m_pWnd->GetNextRow(), 5);
    EXPECT_EQ(m_pWnd->GetNextRowY(), -66);
    EXPECT_EQ(m_pWnd->GetScore(), nScore);
    // On the screen the gap between slots 1 and 0 is now at y 42 (black), and row 0 reaches
    // down to y 55.
    CSprite& brick = m_pWnd->GetRow(0).GetAt(7);
    if (brick.IsVisible()) {
        EXPECT_EQ(m_pSession->Pixel(brick.GetX() + 12, 42), testcolours::BLACK);
        EXPECT_NE(m_pSession->Pixel(brick.GetX() + 12, 55), testcolours::BLACK);
        EXPECT_EQ(m_pSession->Pixel(brick.GetX() + 12, 56), testcolours::BLACK);
    }
    EXPECT_TRUE(m_pWnd->IsRunning()) << "the wall step resumes the game";
}

TEST_F(WallTest, ReusedSlotChargesTenPerStandingBrickButKeepsTheHighscore)
{
    StartGame();
    m_pWnd->AddScore(5);
    m_pWnd->AddScore(-5);
    // Two bricks of slot 0 stay standing; the others are knocked out.
    CBrick& row0 = m_pWnd->GetRow(0);
    CDC* pDC = m_pSession->Surface();
    for (unsigned i = 2; i < 15; ++i)
        row0.GetAt(i).Erase(pDC);
    for (unsigned i = 0; i < 2; ++i)
        if (!row0.GetAt(i).IsVisible())
            row0.GetAt(i).Draw(pDC);   // where the bonus item took brick 0 or 1
    ASSERT_EQ(Standing(row0), 2);

    // Ten more rows fill slots 5..14 with nothing standing to charge.
    while (m_pWnd->GetNextRow() < 15)
        StepUntilRow(*m_pWnd);
    ASSERT_EQ(m_pWnd->GetScore(), 0);
    // The row is taken away by the step that creates the sixteenth row, low in the playfield.
    int nTakenAtY = 0;
    for (int i = 0; i < 20; ++i) {
        nTakenAtY = row0.GetAt(0).GetY() + 4;
        if (m_pWnd->AdvanceWall(pDC) == 1)
            break;
    }
    EXPECT_GE(nTakenAtY, 305);
    EXPECT_LE(nTakenAtY, 311);
    EXPECT_EQ(m_pWnd->GetNextRow(), 1);
    EXPECT_EQ(m_pWnd->GetScore(), -20);
    EXPECT_EQ(m_pWnd->GetHighscore(), 5);
    EXPECT_LE(row0.GetAt(0).GetY(), -17);
    EXPECT_GE(row0.GetAt(0).GetY(), -20);

    // The score box shows "-20" exactly as the panel draws that number.
    CIntRect rcBox(423, 100, 473, 124);
    CVirtualDC expected(pDC, CIntSize(50, 24));
    m_pWnd->DrawScoreBox(&expected, CIntRect(0, 0, 50, 24), RGB(64, 0, 255));
    int nDiffer = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 50; ++x)
            nDiffer += m_pSession->Pixel(rcBox.left + x, rcBox.top + y) != expected.GetPixel(x, y);
    EXPECT_EQ(nDiffer, 0);
    bool bDarkInBox = false;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 50; ++x)
            bDarkInBox = bDarkInBox || expected.GetPixel(x, y) != testcolours::WHITE;
    EXPECT_TRUE(bDarkInBox) << "the reference box holds a number";

    // A slot whose row has nothing standing is taken away for free.
    CBrick& row1 = m_pWnd->GetRow(1);
    for (unsigned i = 0; i < 15; ++i)
        row1.GetAt(i).Erase(pDC);
    StepUntilRow(*m_pWnd);
    EXPECT_EQ(m_pWnd->GetScore(), -20);
}

TEST_F(WallTest, WallPeriodShrinksOnRowStepsOnlyDownTo760)
{
    StartGame();
    m_pWnd->GetBall().SetSpeedX(0);   // keep the ball out of the way of the timing
    m_pWnd->GetBall().SetSpeedY(0);
    // The first step that creates a row restarts the wall timer with the shorter period at once.
    while (m_pWnd->GetNextRowY() + 4 < -20)
        m_pWnd->OnTimer(IDT_WALL);
    m_pWnd->OnTimer(IDT_WALL);
    ASSERT_EQ(m_pWnd->GetWallPeriod(), 2740);
    const int nRowY = m_pWnd->GetNextRowY();
    m_pSession->Advance(2730);
    EXPECT_EQ(m_pWnd->GetNextRowY(), nRowY);
    m_pSession->Advance(20);
    EXPECT_EQ(m_pWnd->GetNextRowY(), nRowY + 4);

    int nRows = 1;
    int nSteps = 0;
    while (nRows < 34) {
        int nRowBefore = m_pWnd->GetNextRow();
        int nPeriodBefore = m_pWnd->GetWallPeriod();
        m_pWnd->OnTimer(IDT_WALL);
        ++nSteps;
        if (m_pWnd->GetNextRow() != nRowBefore) {
            ++nRows;
            EXPECT_EQ(m_pWnd->GetWallPeriod(), nPeriodBefore - 60) << "row step " << nRows;
        } else {
            EXPECT_EQ(m_pWnd->GetWallPeriod(), nPeriodBefore) << "wall step " << nSteps;
        }
        ASSERT_LT(nSteps, 1000);
    }
    EXPECT_EQ(m_pWnd->GetWallPeriod(), 760);
    for (int i = 0; i < 40; ++i)
        m_pWnd->OnTimer(IDT_WALL);
    EXPECT_EQ(m_pWnd->GetWallPeriod(), 760);
}

TEST_F(WallTest, BonusItemTakesABrickPlaceAndDriftsWithTheWall)
{
    // Find a seed whose first block holds a bonus item.
    unsigned int nSeed = 1;
    for (;; ++nSeed) {
        Restart(nSeed);
        StartGame();
        if (m_pWnd->GetBonus().IsVisible())
            break;
        ASSERT_LT(nSeed, 200u);
    }
    CScoreSprite& bonus = m_pWnd->GetBonus();
    int nValue = bonus.GetValue();
    EXPECT_TRUE(nValue == 100 || nValue == 250 || nValue == 500) << nValue;
    // It stands in the place of an erased brick of one of the first rows.
    bool bInPlace = false;
    for (int k = 0; k < 5; ++k)
        for (unsigned i = 0; i < 15; ++i) {
            CSprite& brick = m_pWnd->GetRow(k).GetAt(i);
            if (brick.GetPosition() == bonus.GetPosition()) {
                bInPlace = true;
                EXPECT_FALSE(brick.IsVisible());
            }
        }
    EXPECT_TRUE(bInPlace);
    // Until a vanishing draw takes it away it moves 4 pixels per step with the wall.
    int nY = bonus.GetY();
    int nSteps = 0;
    while (bonus.IsVisible() && nSteps < 20) {
        m_pWnd->AdvanceWall(m_pSession->Surface());
        ++nSteps;
        if (bonus.IsVisible()) {
            EXPECT_EQ(bonus.GetY(), nY + 4 * nSteps);
        }
    }
}

TEST_F(WallTest, BonusItemVanishesOnlyByALowDrawBelowY20)
{
    StartGame();
    const unsigned int nLow = StateWhoseDraws([](int a, int, int) { return a < 300; });
    const unsigned int nHigh = StateWhoseDraws([](int a, int, int) { return a == 300; });
    struct Case {
        int y;
        unsigned int nState;
        bool bVanishes;
    } aCases[] = {{-17, nLow, false}, {20, nLow, false}, {21, nLow, true}, {21, nHigh, false}};
    for (const Case& c : aCases) {
        PlaceBonus("ruby", 250, CIntPoint(137, c.y));
        SeedRandom(c.nState);
        m_pWnd->AdvanceWall(m_pSession->Surface());
        CScoreSprite& bonus = m_pWnd->GetBonus();
        EXPECT_EQ(bonus.IsVisible(), !c.bVanishes) << "y " << c.y << ", state " << c.nState;
        if (!c.bVanishes) {
            EXPECT_EQ(bonus.GetY(), c.y + 4) << "y " << c.y;
        }
    }
}

TEST_F(WallTest, NewRowGetsNoItemWhileOneIsPresentEvenOutOfThePlayfield)
{
    StartGame();
    CDC* pDC = m_pSession->Surface();
    // Draws that keep a present item and, with none present, place one.
    const unsigned int nState = StateWhoseDraws([](int a, int, int c) { return a >= 300 && c < 3000; });
    SeedRandom(nState);
    for (int i = 0; i < 3; ++i)
        Random();
    const int nKind = Random() % 3;
    const unsigned nBrick = unsigned(Random() % 15);

    // An item that has slid out below the playfield is still present.
    StepToJustBeforeARow(*m_pWnd);
    PlaceBonus("ruby", 250, CIntPoint(137, 470));
    SeedRandom(nState);
    ASSERT_EQ(m_pWnd->AdvanceWall(pDC), 1);
    CScoreSprite& bonus = m_pWnd->GetBonus();
    EXPECT_TRUE(bonus.IsVisible());
    EXPECT_EQ(bonus.GetValue(), 250);
    EXPECT_EQ(bonus.GetPosition(), CIntPoint(137, 474));
    EXPECT_EQ(Standing(m_pWnd->GetRow(m_pWnd->GetNextRow() - 1)), 15);

    // The same draws without an item: kind, then brick, from the draws after the placing test.
    bonus.Erase(pDC);
    StepToJustBeforeARow(*m_pWnd);
    SeedRandom(nState);
    ASSERT_EQ(m_pWnd->AdvanceWall(pDC), 1);
    CBrick& row = m_pWnd->GetRow(m_pWnd->GetNextRow() - 1);
    const int anValue[3] = {100, 250, 500};
    const COLORREF aColour[3] = {testcolours::COIN, testcolours::RUBY, testcolours::DIAMOND};
    EXPECT_TRUE(bonus.IsVisible());
    EXPECT_EQ(bonus.GetValue(), anValue[nKind]);
    EXPECT_EQ(bonus.GetPosition(), row.GetAt(nBrick).GetPosition());
    EXPECT_FALSE(row.GetAt(nBrick).IsVisible());
    EXPECT_EQ(Standing(row), 14);
    // The new row stands at y -20..-17, above the screen; six steps bring the item into view.
    for (int i = 0; i < 6; ++i)
        m_pWnd->AdvanceWall(pDC);
    ASSERT_GE(bonus.GetY(), 0);
    EXPECT_EQ(m_pSession->Pixel(bonus.GetX() + 12, bonus.GetY() + 6), aColour[nKind]);
}
