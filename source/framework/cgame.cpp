#include "cgame.h"

#include "exceptions.h"
#include "gdi.h"

#include <cstdio>

static void CreateGameFont(CFont* pFont, int nHeight, int nWidth);

// A failed font allocation ends the program; the report names this module and the line of the
// allocation that failed.
CGame::CGame()
{
    // Small font for labels and numbers, big font for the game-over text.
    m_pSmallFont = QRX_NEW(CFont);
    m_pBigFont = QRX_NEW(CFont);
    CreateGameFont(m_pSmallFont, 20, 7);
    CreateGameFont(m_pBigFont, 65, 0);
}

// Both fonts are of the Times-like face, normal weight, upright, plain, in proof quality; a
// width of 0 lets the platform choose it from the height.
static void CreateGameFont(CFont* pFont, int nHeight, int nWidth)
{
    pFont->CreateFont(nHeight, nWidth, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, "TmsRmn");
}

CGame::~CGame()
{
    delete m_pSmallFont;
    delete m_pBigFont;
}

void CGame::StartGame(BOOL bResume)
{
    m_nScore = 0;
    m_bActive = TRUE;
    if (bResume)
        Resume();
}

void CGame::EndGame()
{
    Pause();
    m_nBalls = 0;
    m_bActive = FALSE;
}

void CGame::Pause()
{
    m_bRunning = FALSE;
}

BOOL CGame::Resume()
{
    if (m_bActive)
        m_bRunning = TRUE;
    return m_bActive;
}

int CGame::AddScore(int n)
{
    m_nScore += n;
    if (m_nHighscore < m_nScore)
        m_nHighscore = m_nScore;
    return m_nScore;
}

int CGame::LoseBall()
{
    return --m_nBalls;
}

void CGame::DrawBigText(CDC* pDC, int x, int y, const CString& strText, COLORREF color)
{
    DrawTextWithFont(pDC, m_pBigFont, x, y, strText, color);
}

void CGame::DrawSmallText(CDC* pDC, const CIntPoint& pt, const CString& strText, COLORREF color)
{
    DrawTextWithFont(pDC, m_pSmallFont, pt.GetX(), pt.GetY(), strText, color);
}

void CGame::DrawNumber(CDC* pDC, const CIntPoint& pt, int n, COLORREF color)
{
    char szNumber[16];
    std::snprintf(szNumber, sizeof szNumber, "%d", n);
    DrawSmallText(pDC, pt, CString(szNumber), color);
}

void CGame::DrawScoreBox(CDC* pDC, const CIntRect& rect, COLORREF color)
{
    DrawNumberBox(pDC, rect, m_nScore, color);
}

void CGame::DrawHighscoreBox(CDC* pDC, const CIntRect& rect, COLORREF color)
{
    DrawNumberBox(pDC, rect, m_nHighscore, color);
}

void CGame::DrawBallsBox(CDC* pDC, const CIntRect& rect, COLORREF color)
{
    DrawNumberBox(pDC, rect, m_nBalls, color);
}

// The surface is shared with every other drawing job of the window, so whatever text colour,
// background mode and font it had are given back.
void CGame::DrawTextWithFont(CDC* pDC, CFont* pFont, int x, int y, const CString& strText, COLORREF color)
{
    COLORREF oldColor = pDC->SetTextColor(color);
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CFont* pOldFont = pDC->SelectObject(pFont);
    pDC->TextOut(x, y, strText);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(nOldMode);
    if (pOldFont != nullptr)
        pDC->SelectObject(pOldFont);
}

void CGame::DrawNumberBox(CDC* pDC, const CIntRect& rect, int n, COLORREF color)
{
    pDC->FillRect(&rect, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
    DrawNumber(pDC, CIntPoint(rect.left + 2, rect.top + 2), n, color);
}
