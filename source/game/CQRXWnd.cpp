#include "CQRXWnd.h"

#include "CStringEx.h"
#include "CVirtDC.h"
#include "Config.h"
#include "collision.h"
#include "exceptions.h"
#include "gamevalues.h"
#include "menus.h"
#include "mm.h"

#include <cmath>
#include <cstdlib>

namespace {

// Where each ball is served and how fast it starts: down and to the right.
constexpr int BALL_START_X = 112;
constexpr double BALL_START_SPEED = 1.7;
// Every deflection off the paddle gives the ball this speed; its horizontal part is at most
// the largest sideways speed, and the deflection factor with it makes an offset of one paddle
// width worth 10 pixels per tick.
constexpr double PADDLE_SPEED = 7.5;
constexpr double PADDLE_MAX_SPEED_X = 5.0;
constexpr double PADDLE_DEFLECTION = 2.0;
constexpr int START_BALLS = 3;
constexpr int BRICK_POINTS = 10;
constexpr int PADDLE_ABOVE_BOTTOM = 70;

// Joystick: a dead zone of 20 percent, and 20 pixels per message at full deflection.
constexpr int JOY_DEAD_ZONE_PERCENT = 20;
constexpr int JOY_FULL_DEFLECTION = 1000;
constexpr int JOY_PIXELS_PER_MESSAGE = 20;

// The clocks.
constexpr UINT TICK_PERIOD_MS = 25;
constexpr UINT TICK_RESOLUTION_MS = 6;
constexpr UINT FALLBACK_TICK_MS = 60;
constexpr UINT JOY_POLL_MS = 10;
constexpr int WALL_START_PERIOD = 2800;
constexpr int WALL_PERIOD_STEP = 60;
constexpr int WALL_PERIOD_FLOOR = 800;     // the period shrinks while above this, ending at 760

// The wall.
constexpr int WALL_STEP = 4;
constexpr int FIRST_ROW_Y = -21;
constexpr int NEW_ROW_LIMIT_Y = -20;       // a row is created once the next row's y reaches it
constexpr int ROWS_PER_BLOCK = 5;
constexpr int BRICKS_PER_ROW = 15;
constexpr int BRICK_GAP_X = 1;
constexpr int START_WALL_STEPS = 15;
constexpr int ROW_TAKEN_POINTS = -10;      // per brick still standing in a reused slot

// The bonus item: chances out of 32768 per wall step (vanish) and per new row (appear).
constexpr int BONUS_VANISH_CHANCE = 300;
constexpr int BONUS_VANISH_MIN_Y = 20;
constexpr int BONUS_PLACE_CHANCE = 3000;
const char* const s_aszBonusBitmap[3] = {"coin", "ruby", "diamond"};
constexpr int s_anBonusValue[3] = {100, 250, 500};

// The screen.
constexpr COLORREF LABEL_COLOUR = RGB(0, 255, 0);
constexpr COLORREF NUMBER_COLOUR = RGB(64, 0, 255);
constexpr COLORREF GAME_OVER_COLOUR = RGB(220, 220, 0);
constexpr int GAME_OVER_X = 190;
constexpr int GAME_OVER_Y = 225;
constexpr int PANEL_BOX_WIDTH = 50;

CIntRect PanelBox(int nTop)
{
    return CIntRect(g_nPanelX, nTop, g_nPanelX + PANEL_BOX_WIDTH, nTop + 24);
}

void PlayGameSound(const char* pszFile)
{
    ::PlaySound(pszFile, nullptr, SND_ASYNC | SND_NODEFAULT | SND_FILENAME);
}

// Runs an action over every element of a row.
void ForEachBrick(CBrick& row, EnumerationAction& action)
{
    Enumeration e = row.Elements();
    e.ForEach(&action);
}

} // namespace

CQRXWnd::CQRXWnd(HICON hIcon)
    : CGameWnd(CIntRect(20, 15, 620, 465), CString("Velmor's Quarrix"), hIcon, TRUE),
      m_nNextRowY(FIRST_ROW_Y),
      m_nNextRow(0),
      m_nWallPeriod(WALL_START_PERIOD),
      m_sprPaddle(CStringEx(CString("base")) + CStringEx((Random() % 3) + 1), FALSE),
      m_bmpBackdrop(CString("backgrnd")),
      m_sprBall(CSprite(CString("ball"), FALSE), CVector2D(0, 0)),
      m_sprBonus(),
      m_joystick(0)
{
    m_sprPaddle.SetPosition(CIntPoint((g_rcPlayfield.left + g_rcPlayfield.right) / 2,
                                      g_rcPlayfield.bottom - m_sprPaddle.GetHeight() - PADDLE_ABOVE_BOTTOM));
    m_strVersion = "2.2";
    m_strCredits = "Written by Velmor; brought to the Linux desktop with SDL2.";
    m_strSettingsFile = s_pszSettingsFile;
    ApplyStartSettings();
}

CQRXWnd::~CQRXWnd() = default;

void CQRXWnd::ApplyStartSettings()
{
    // This object only reads: the settings applied below store themselves through objects of
    // their own, so closing this one writes nothing.
    const CString strPath = GetSettingsFilePath();
    Config config(static_cast<LPCTSTR>(strPath));
    int nLanguage = config.GetInt("Language", LANGUAGE_ENGLISH);
    SetLanguage(nLanguage, TRUE);
    int nControl = config.GetInt("Control", CONTROL_MOUSE);
    SetControl(static_cast<BYTE>(nControl & 0xFF));
}

void CQRXWnd::SetLanguage(int nLanguage, BOOL bForce)
{
    // The framework takes a stored number other than German or English as English, so the
    // language read back below always indexes the text pairs within range.
    CGameWnd::SetLanguage(nLanguage, bForce);

    CMenu* pBar = m_pMainMenu;
    if (pBar == nullptr)
        return;
    int nOptions = FindItem(pBar, CString(LanguageText(g_textOptionsMenu, s_nLanguage)));
    CMenu* pOptions = nOptions < 0 ? nullptr : pBar->GetSubMenu(nOptions);
    if (pOptions == nullptr)
        return;
    int nControl = FindItem(pOptions, CString(LanguageText(g_textControlMenu, s_nLanguage)));
    CMenu* pControl = nControl < 0 ? nullptr : pOptions->GetSubMenu(nControl);
    if (pControl == nullptr)
        return;
    DeleteItem(pControl, FindItem(pControl, CString(LanguageText(g_textKeyboardEntry, s_nLanguage))));
}

const exception* CQRXWnd::s_pLastShown = nullptr;

void CQRXWnd::ShowFailure(const exception& e)
{
    s_pLastShown = &e;
    AfxMessageBox(e.what(), MB_OK);
}

void CQRXWnd::StartTimers()
{
    SetTimer(IDT_WALL, static_cast<UINT>(m_nWallPeriod), nullptr);
    if (m_bHighResTimer == 1) {
        if (m_nTickTimerID == 0)
            m_nTickTimerID = ::timeSetEvent(TICK_PERIOD_MS, TICK_RESOLUTION_MS, TickCallback,
                                            reinterpret_cast<DWORD_PTR>(GetSafeHwnd()), TIME_PERIODIC);
    } else {
        SetTimer(IDT_TICK, FALLBACK_TICK_MS, nullptr);
    }
    m_joystick.SetCapture(this, JOY_POLL_MS, FALSE);
}

void CQRXWnd::StopTimers()
{
    if (m_bHighResTimer == 1 && m_nTickTimerID != 0) {
        ::timeKillEvent(m_nTickTimerID);
        m_nTickTimerID = 0;
    } else {
        KillTimer(IDT_TICK);
    }
    KillTimer(IDT_WALL);
    m_joystick.ReleaseCapture();
}

LRESULT CQRXWnd::OnTick(WPARAM, LPARAM)
{
    try {
        // Ticks already queued when the game was paused or ended find it not running.
        if (IsRunning())
            MoveBall(GetSurface());
    } catch (const exception& e) {
        ShowFailure(e);
        throw;
    }
    return 1;
}

void CQRXWnd::OnTimer(UINT_PTR nIDEvent)
{
    try {
        switch (nIDEvent) {
        case IDT_WALL:
            if (AdvanceWall(GetSurface()) == 1) {
                // Only steps that created a row speed the wall up.
                if (m_nWallPeriod > WALL_PERIOD_FLOOR)
                    m_nWallPeriod -= WALL_PERIOD_STEP;
                SetTimer(IDT_WALL, static_cast<UINT>(m_nWallPeriod), nullptr);
            }
            break;
        case IDT_TICK:
            for (int i = 0; i < 2; ++i) {
                if (MoveBall(GetSurface()) == 0) {
                    StopTimers();
                    break;
                }
            }
            break;
        default:
            CGameWnd::OnTimer(nIDEvent);
            break;
        }
    } catch (const exception& e) {
        ShowFailure(e);
        throw;
    }
}

void CQRXWnd::StartGame(BOOL)
{
    StartGame();
}

void CQRXWnd::StartGame()
{
    try {
        // Taken first, so that a window without a surface fails before anything has changed.
        CDC* pDC = GetSurface();
        SetBalls(START_BALLS);
        Pause();
        m_sprPaddle.Erase(pDC);
        m_sprBall.Erase(pDC);
        m_sprBonus.Erase(pDC);
        CGame::StartGame(FALSE);
        DrawGame(pDC);
        DrawPanel(pDC);
        m_sprPaddle.Draw(pDC);
        m_nWallPeriod = WALL_START_PERIOD;
        m_nNextRowY = FIRST_ROW_Y;
        m_nNextRow = 0;
        // The old rows stay in their slots, invisible, so taking them away later costs nothing.
        for (CBrick& row : m_aRows) {
            CSpriteArrayIteratorErase erase(pDC);
            ForEachBrick(row, erase);
        }
        for (int i = 0; i < START_WALL_STEPS; ++i)
            AdvanceWall(pDC);
        ResetBall(pDC);
        Resume();
    } catch (const exception& e) {
        ShowFailure(e);
        throw;
    }
}

void CQRXWnd::EndGame()
{
    CGame::EndGame();
    CDC* pDC = GetSurface();
    m_sprPaddle.Erase(pDC);
    m_sprBall.Erase(pDC);
    m_sprBonus.Erase(pDC);
    DrawBigText(pDC, GAME_OVER_X, GAME_OVER_Y, CString(LanguageText(g_textGameOver, s_nLanguage)),
                GAME_OVER_COLOUR);
    PlayGameSound("dead.wav");
}

CBrick& CQRXWnd::CreateBrickRow(CBrick& result, int nColumns, int nRows, const CIntPoint& origin,
                                int nGapX, int nGapY)
{
    result = CBrick();
    CStringEx strBitmap = CStringEx(CString("brick")) + CStringEx((Random() % 9) + 1);
    CSpriteArrayIteratorCreate create(strBitmap, nColumns, nRows, origin, nGapX, nGapY);
    result = CSpriteArray(static_cast<unsigned>(nColumns * nRows), 16);
    ForEachBrick(result, create);
    return result;
}

int CQRXWnd::AdvanceWall(CDC* pDC)
{
    Pause();

    const CIntPoint ptStep(0, WALL_STEP);
    for (CBrick& row : m_aRows) {
        CSpriteArrayIteratorMove move(ptStep);
        ForEachBrick(row, move);
        CSpriteArrayIteratorUpdate update(pDC);
        ForEachBrick(row, update);
    }

    // The number is drawn on every step, present item or not, so the sequence of random
    // numbers does not depend on what is on the screen.
    int nVanish = Random();
    if (nVanish < BONUS_VANISH_CHANCE && m_sprBonus.GetY() > BONUS_VANISH_MIN_Y) {
        m_sprBonus.Erase(pDC);
    } else {
        m_sprBonus.SetY(m_sprBonus.GetY() + WALL_STEP);
        m_sprBonus.Update(pDC);
    }

    m_nNextRowY += WALL_STEP;
    if (m_nNextRowY < NEW_ROW_LIMIT_Y) {
        Resume();
        return 0;
    }
    if (m_nNextRow >= ROW_SLOTS)
        m_nNextRow = 0;

    CBrick& row = m_aRows[m_nNextRow];
    CSpriteArrayIteratorCount count;
    ForEachBrick(row, count);
    int nStanding = count.GetCount();
    if (nStanding > 0) {
        AddScore(ROW_TAKEN_POINTS * nStanding);
        DrawScoreBoxes(pDC);
    }
    CSpriteArrayIteratorErase erase(pDC);
    ForEachBrick(row, erase);

    CreateBrickRow(row, BRICKS_PER_ROW, 1, CIntPoint(g_rcPlayfield.left + 5, m_nNextRowY), BRICK_GAP_X, 0);
    CSpriteArrayIteratorDraw draw(pDC);
    ForEachBrick(row, draw);

    if (!m_sprBonus.IsVisible() && Random() < BONUS_PLACE_CHANCE) {
        int nKind = Random() % 3;
        int nBrick = Random() % BRICKS_PER_ROW;
        CSprite& brick = row.GetAt(static_cast<unsigned>(nBrick));
        brick.Erase(pDC);
        m_sprBonus = CScoreSprite(CSprite(CString(s_aszBonusBitmap[nKind]), FALSE), s_anBonusValue[nKind]);
        m_sprBonus.SetPosition(brick.GetPosition());
        m_sprBonus.Draw(pDC);
    }

    ++m_nNextRow;
    int nFactor = (m_nNextRow % ROWS_PER_BLOCK == 0) ? 4 : 1;
    m_nNextRowY -= nFactor * m_aRows[0].GetAt(0).GetHeight() + 1;

    Resume();
    return 1;
}

void CQRXWnd::ResetBall(CDC* pDC)
{
    m_sprBall.Erase(pDC);
    m_sprBall.SetSpeedX(BALL_START_SPEED);
    m_sprBall.SetSpeedY(BALL_START_SPEED);
    m_sprBall.SetPosition(CIntPoint(BALL_START_X, (g_rcPlayfield.top + g_rcPlayfield.bottom) / 2));
    m_sprBall.Draw(pDC);
}

int CQRXWnd::MoveBall(CDC* pDC)
{
    // One sub-step more than the step count: a tick moves the ball by (n + 1) / n of its
    // velocity, and the game's speed is tuned to that.
    const int nSteps = static_cast<int>(m_sprBall.GetStepCount()) + 1;
    for (int nStep = 0; nStep < nSteps; ++nStep) {
        m_sprBall.Step();

        if (m_sprBall.GetY() < g_rcPlayfield.top) {
            m_sprBall.SetPosY(g_rcPlayfield.top);
            m_sprBall.Bounce(HIT_TOP);
            m_sprBall.Update(pDC);
        }

        if (m_sprBall.GetY() > g_rcPlayfield.bottom - m_sprBall.GetHeight()) {
            LoseBall();
            DrawPanel(pDC);
            if (GetBalls() == 0) {
                EndGame();
                return 0;
            }
            ResetBall(pDC);
        }

        if (m_sprBall.GetX() < g_rcPlayfield.left) {
            m_sprBall.SetX(g_rcPlayfield.left);
            m_sprBall.SetSpeedX(std::fabs(m_sprBall.GetSpeedX()));
            m_sprBall.Update(pDC);
        }
        if (m_sprBall.GetX() > g_rcPlayfield.right - m_sprBall.GetWidth()) {
            m_sprBall.SetX(g_rcPlayfield.right - m_sprBall.GetWidth());
            m_sprBall.SetSpeedX(-std::fabs(m_sprBall.GetSpeedX()));
            m_sprBall.Update(pDC);
        }

        int nPaddle = m_sprBall.Collide(&m_sprPaddle);
        if (nPaddle != 0) {
            if (nPaddle & HIT_TOP) {
                // The paddle came in from the side below the ball's top quarter: it only
                // pushes the ball back sideways.
                m_sprBall.SetSpeedX(-m_sprBall.GetSpeedX());
            } else {
                int nBallCentre = m_sprBall.GetX() + m_sprBall.GetWidth() / 2;
                int nPaddleCentre = m_sprPaddle.GetX() + m_sprPaddle.GetWidth() / 2;
                double d = m_sprBall.GetSpeedX()
                    + (static_cast<double>(nBallCentre - nPaddleCentre) / m_sprPaddle.GetWidth())
                        * PADDLE_DEFLECTION * PADDLE_MAX_SPEED_X;
                if (d > PADDLE_MAX_SPEED_X)
                    d = PADDLE_MAX_SPEED_X;
                if (d < -PADDLE_MAX_SPEED_X)
                    d = -PADDLE_MAX_SPEED_X;
                m_sprBall.SetSpeedX(d);
                m_sprBall.SetSpeedY(-std::sqrt(PADDLE_SPEED * PADDLE_SPEED - d * d));
                PlayGameSound("base.wav");
            }
            m_sprBall.Update(pDC);
        }

        int nBits = 0;
        for (CBrick& row : m_aRows) {
            if (!row.BoundsIntersect(&m_sprBall))
                continue;
            for (unsigned i = 0; i < row.GetSize(); ++i) {
                CSprite& brick = row.GetAt(i);
                int nHit = m_sprBall.Collide(&brick);
                if (nHit != 0) {
                    nBits |= nHit;
                    AddScore(BRICK_POINTS);
                    DrawScoreBoxes(pDC);
                    brick.Erase(pDC);
                }
            }
        }
        // One sound and one bounce for all bricks of the sub-step.
        if (nBits != 0) {
            PlayGameSound("brick.wav");
            m_sprBall.Bounce(nBits);
            m_sprBall.Update(pDC);
        }

        int nBonus = m_sprBall.Bounce(m_sprBall.Collide(&m_sprBonus));
        if (nBonus != 0) {
            PlayGameSound("special.wav");
            m_sprBall.Update(pDC);
            AddScore(m_sprBonus.GetValue());
            DrawScoreBoxes(pDC);
            m_sprBonus.Erase(pDC);
        }
    }
    m_sprBall.Update(pDC);
    return 1;
}

void CQRXWnd::ClampPaddleAndMove(int nX)
{
    if (nX >= g_rcPlayfield.right - m_sprPaddle.GetWidth())
        nX = g_rcPlayfield.right - m_sprPaddle.GetWidth();
    if (nX <= g_rcPlayfield.left)
        nX = g_rcPlayfield.left;
    m_sprPaddle.SetX(nX);
    m_sprPaddle.Update(GetSurface());
}

void CQRXWnd::OnMouseMove(UINT, CPoint point)
{
    // The mouse steers whenever mouse control is chosen, also over the title screen: the
    // invisible paddle keeps following and reappears there at the next start.
    if (m_nControl == CONTROL_MOUSE)
        ClampPaddleAndMove(point.x);
}

LRESULT CQRXWnd::OnJoyMove(WPARAM, LPARAM)
{
    if (m_nControl != CONTROL_JOYSTICK)
        return 1;
    CIntPoint ptDeflection = m_joystick.GetPosition();
    int nJoyX = ptDeflection.GetX();
    if (std::abs(nJoyX * 100 / JOY_FULL_DEFLECTION) < JOY_DEAD_ZONE_PERCENT)
        return 1;
    int nDX = nJoyX * JOY_PIXELS_PER_MESSAGE / JOY_FULL_DEFLECTION;
    ClampPaddleAndMove(m_sprPaddle.GetX() + nDX);
    return 1;
}

void CQRXWnd::DrawGame(CDC* pDC)
{
    try {
        // The background and its black playfield are composed off-screen and reach the window
        // in one transfer, so the window never shows the background without the playfield.
        CVirtualDC vdc(pDC, m_bmpBackdrop.GetSize());
        CVirtualDC::DrawBitmap(&vdc, CIntPoint(0, 0), m_bmpBackdrop, nullptr);
        CBrush brushBlack(RGB(0, 0, 0));
        vdc.FillRect(&g_rcPlayfield, &brushBlack);
        CBitmapEx bmpScreen = vdc.GetBitmap();
        CVirtualDC::DrawBitmap(pDC, CIntPoint(0, 0), bmpScreen, nullptr);

        m_sprPaddle.Redraw(pDC);
        m_sprBall.Redraw(pDC);
        m_sprBonus.Redraw(pDC);
        for (CBrick& row : m_aRows) {
            CSpriteArrayIteratorRedraw redraw(pDC);
            ForEachBrick(row, redraw);
        }
        DrawPanel(pDC);
    } catch (const exception& e) {
        ShowFailure(e);
        throw;
    }
}

void CQRXWnd::DrawPanel(CDC* pDC)
{
    DrawSmallText(pDC, CIntPoint(g_nPanelX, 80), CString(LanguageText(g_textScoreLabel, s_nLanguage)), LABEL_COLOUR);
    DrawSmallText(pDC, CIntPoint(g_nPanelX, 140), CString("Highscore:"), LABEL_COLOUR);
    DrawSmallText(pDC, CIntPoint(g_nPanelX, 200), CString(LanguageText(g_textBallsLabel, s_nLanguage)), LABEL_COLOUR);
    DrawScoreBoxes(pDC);
    DrawBallsBox(pDC, PanelBox(220), NUMBER_COLOUR);
}

void CQRXWnd::DrawScoreBoxes(CDC* pDC)
{
    DrawScoreBox(pDC, PanelBox(100), NUMBER_COLOUR);
    DrawHighscoreBox(pDC, PanelBox(160), NUMBER_COLOUR);
}

void CQRXWnd::DrawTitle(CDC* pDC)
{
    CBitmapEx bmpTitle(CString("QXTitle"));
    CVirtualDC vdc(pDC, bmpTitle);
    CVirtualDC::Blt(pDC, CIntPoint(0, 0), CVirtualDC::GetClientSize(this), CIntPoint(0, 0),
                    bmpTitle.GetSize(), &vdc, SRCCOPY);
}
