#pragma once
// The numbers and flags of one game (score, highscore, balls, active, running), the protocol
// start / end / pause / resume as virtual operations a game window routes to its own, and the
// text and number-box drawing of the side panel.

#include "CIntPoint.h"
#include "CIntRect.h"
#include "cstring.h"
#include "wintypes.h"

class CDC;
class CFont;

class CGame {
public:
    // Everything 0: no game active, not running; creates both fonts.
    CGame();
    virtual ~CGame();               // deletes both fonts
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // Score 0 and a game active; when bResume, calls the virtual Resume. Balls and highscore stay.
    virtual void StartGame(BOOL bResume);
    // Calls the virtual Pause; no balls left; no game active.
    virtual void EndGame();
    // Not running.
    virtual void Pause();
    // Running again when a game is active; returns whether one is.
    virtual BOOL Resume();

    // Adds n (may be negative) and raises the highscore to the new score when it is higher.
    // Returns the new score.
    int AddScore(int n);
    int GetScore() const { return m_nScore; }
    int GetHighscore() const { return m_nHighscore; }
    int GetBalls() const { return m_nBalls; }
    void SetBalls(int n) { m_nBalls = n; }
    // One ball fewer; returns the balls left.
    int LoseBall();
    BOOL IsActive() const { return m_bActive; }
    BOOL IsRunning() const { return m_bRunning; }

    // Text in the big font, top-left corner at (x, y), transparent background; the surface's
    // text colour, background mode and font are as before afterwards.
    void DrawBigText(CDC* pDC, int x, int y, const CString& strText, COLORREF color);
    // The same in the small font.
    void DrawSmallText(CDC* pDC, const CIntPoint& pt, const CString& strText, COLORREF color);
    // The decimal text of n ("-" for negative numbers) in the small font.
    void DrawNumber(CDC* pDC, const CIntPoint& pt, int n, COLORREF color);
    // A white box (right and bottom edges outside) with the number 2 pixels in from its
    // top-left corner; the white wipes out the number shown before.
    void DrawScoreBox(CDC* pDC, const CIntRect& rect, COLORREF color);
    void DrawHighscoreBox(CDC* pDC, const CIntRect& rect, COLORREF color);
    void DrawBallsBox(CDC* pDC, const CIntRect& rect, COLORREF color);

protected:
    int m_nScore = 0;
    int m_nHighscore = 0;
    int m_nBalls = 0;
    BOOL m_bRunning = FALSE;        // only ever TRUE while m_bActive is TRUE
    BOOL m_bActive = FALSE;
    CFont* m_pSmallFont = nullptr;  // labels and numbers
    CFont* m_pBigFont = nullptr;    // the game-over text

private:
    void DrawTextWithFont(CDC* pDC, CFont* pFont, int x, int y, const CString& strText, COLORREF color);
    void DrawNumberBox(CDC* pDC, const CIntRect& rect, int n, COLORREF color);
};
