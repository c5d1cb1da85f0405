#pragma once
// The main window of Quarrix, which is the game itself: it owns the paddle, the ball, the
// fifteen row slots of the brick wall, the bonus item, the background picture and the
// joystick, drives them from the tick and wall clocks, and paints the game and title screens.

#include "CBitmapEx.h"
#include "CBrick.h"
#include "CScoreSprite.h"
#include "CSpeedSprite.h"
#include "CSprite.h"
#include "cgamewnd.h"
#include "exceptions.h"
#include "joystick.h"

class CQRXWnd : public CGameWnd {
public:
    static constexpr int ROW_SLOTS = 15;        // row slots of the wall, used as a ring
    static constexpr const char* s_pszSettingsFile = "quarrix.ini";

    // Builds the hidden window with every game object, reads the stored language and control
    // method and gives the window its menu bar. hIcon becomes the window's icon.
    explicit CQRXWnd(HICON hIcon);
    ~CQRXWnd() override;

    // The clocks: the 25 ms tick, the wall timer with m_nWallPeriod, and the joystick capture.
    void StartTimers() override;
    void StopTimers() override;

    // The whole game screen, the side panel, the score and highscore boxes, the title screen.
    void DrawGame(CDC* pDC) override;
    void DrawPanel(CDC* pDC) override;
    void DrawScoreBoxes(CDC* pDC);
    void DrawTitle(CDC* pDC) override;

    // The framework's language change, then the keyboard entry leaves the new menu bar: the
    // game has no keyboard steering.
    void SetLanguage(int nLanguage, BOOL bForce) override;

    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    LRESULT OnTick(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnJoyMove(WPARAM wParam, LPARAM lParam) override;

    // A new game: 3 balls, score 0, the first block of rows, a served ball, running at once.
    virtual void StartGame();
    // The game is over: clocks stopped, the game-over text shown, "dead.wav" played.
    void EndGame() override;
    // The game part's start request reaches the window's StartGame; the flag is not used.
    void StartGame(BOOL bResume) override;

    // One wall step: every brick 4 pixels down, the bonus item drifts, and a new row enters
    // when there is room. Returns 1 when it created a row.
    int AdvanceWall(CDC* pDC);
    // Fills result with nColumns x nRows bricks of one randomly chosen picture, invisible,
    // laid out from origin with the gaps between them; returns result.
    CBrick& CreateBrickRow(CBrick& result, int nColumns, int nRows, const CIntPoint& origin,
                           int nGapX, int nGapY);
    // Serves a fresh ball at (112, 225), moving down and to the right.
    void ResetBall(CDC* pDC);
    // One ball tick of n + 1 sub-steps. Returns 0 when the last ball was lost and the game
    // ended, else 1.
    int MoveBall(CDC* pDC);

    // Whether e is the failure that a guard showed last: the guards raise the very object they
    // showed again, so whoever catches it at the top can tell that the player has seen it.
    static bool WasShown(const exception& e) { return &e == s_pLastShown; }

    // Read access for tools and tests that watch a game.
    int GetNextRowY() const { return m_nNextRowY; }
    int GetNextRow() const { return m_nNextRow; }
    int GetWallPeriod() const { return m_nWallPeriod; }
    CSprite& GetPaddle() { return m_sprPaddle; }
    CSpeedSprite& GetBall() { return m_sprBall; }
    CBrick& GetRow(int nSlot) { return m_aRows[nSlot]; }
    CScoreSprite& GetBonus() { return m_sprBonus; }

protected:
    int m_nNextRowY;                // top edge of the next row to be created
    int m_nNextRow;                 // slot 0..14 that the next row goes into
    int m_nWallPeriod;              // wall timer period in milliseconds
    CSprite m_sprPaddle;
    CBitmapEx m_bmpBackdrop;        // the whole screen's background, 600 x 450
    CSpeedSprite m_sprBall;
    CBrick m_aRows[ROW_SLOTS];
    CScoreSprite m_sprBonus;        // the single bonus item; present while visible
    CJoystick m_joystick;

private:
    static const exception* s_pLastShown;

    void ApplyStartSettings();
    void ShowFailure(const exception& e);
    void ClampPaddleAndMove(int nX);
};
