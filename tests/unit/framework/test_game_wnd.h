#pragma once
// A small game on the framework for tests: its clocks are window timer IDT_WALL (1 s) and the
// periodic tick timer (25 ms, or window timer IDT_TICK without the high-resolution tick); it paints
// its screens in flat colours and counts what reaches it.

#include "cgamewnd.h"
#include "mm.h"

#include <filesystem>
#include <string>

class TestGameWnd : public CGameWnd {
public:
    static constexpr COLORREF kGameColour = RGB(0, 128, 0);
    static constexpr COLORREF kTitleColour = RGB(0, 0, 128);

    explicit TestGameWnd(BOOL bHighResTimer = TRUE, bool* pDeleted = nullptr)
        : CGameWnd(CIntRect(20, 15, 620, 465), "Test Game", nullptr, bHighResTimer), m_pDeleted(pDeleted)
    {
        m_strVersion = "1.5";
        m_strCredits = "Made for the tests";
        m_strSettingsFile = "quarrix.ini";
    }
    ~TestGameWnd() override
    {
        if (m_pDeleted != nullptr)
            *m_pDeleted = true;
    }

    void StartTimers() override
    {
        ++m_nTimerStarts;
        SetTimer(IDT_WALL, 1000, nullptr);
        if (!m_bHighResTimer)
            SetTimer(IDT_TICK, 60, nullptr);
        else if (m_nTickTimerID == 0)
            m_nTickTimerID = timeSetEvent(25, 6, TickCallback, reinterpret_cast<DWORD_PTR>(m_hWnd), TIME_PERIODIC);
    }
    void StopTimers() override
    {
        ++m_nTimerStops;
        if (m_bHighResTimer && m_nTickTimerID != 0) {
            timeKillEvent(m_nTickTimerID);
            m_nTickTimerID = 0;
        } else {
            KillTimer(IDT_TICK);
        }
        KillTimer(IDT_WALL);
    }
    void DrawGame(CDC* pDC) override { Paint(pDC, kGameColour, m_nGamePaints); }
    void DrawPanel(CDC*) override {}
    void DrawTitle(CDC* pDC) override { Paint(pDC, kTitleColour, m_nTitlePaints); }

    LRESULT OnTick(WPARAM wParam, LPARAM lParam) override
    {
        ++m_nTicks;
        return CGameWnd::OnTick(wParam, lParam);
    }
    LRESULT OnJoyMove(WPARAM wParam, LPARAM lParam) override
    {
        ++m_nJoyMoves;
        return CGameWnd::OnJoyMove(wParam, lParam);
    }
    void OnTimer(UINT_PTR nIDEvent) override
    {
        if (nIDEvent == IDT_WALL)
            ++m_nWallSteps;
        CGameWnd::OnTimer(nIDEvent);   // IDT_QUIT deletes this object
    }

    CMenu* MainMenu() const { return m_pMainMenu; }
    UINT TickTimerID() const { return m_nTickTimerID; }
    void SetSettingsFile(const char* pszName) { m_strSettingsFile = pszName; }

    int m_nTimerStarts = 0;
    int m_nTimerStops = 0;
    int m_nGamePaints = 0;
    int m_nTitlePaints = 0;
    int m_nTicks = 0;
    int m_nJoyMoves = 0;
    int m_nWallSteps = 0;
    RECT m_rcLastPaint = {};        // the invalid part a paint was asked for

private:
    void Paint(CDC* pDC, COLORREF colour, int& nCount)
    {
        ++nCount;
        auto* pPaintDC = dynamic_cast<CPaintDC*>(pDC);
        m_rcLastPaint = pPaintDC != nullptr ? pPaintDC->m_ps.rcPaint : RECT {};
        RECT rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, colour);
    }

    bool* m_pDeleted;
};

// A fresh configuration folder for one test, named by XDG_CONFIG_HOME while it lives.
class ScopedConfigHome {
public:
    ScopedConfigHome();
    ~ScopedConfigHome();
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }
    // The settings file the game window uses: <folder>/quarrix/quarrix.ini.
    std::filesystem::path SettingsFile() const { return m_folder / "quarrix" / "quarrix.ini"; }
    // The file's contents; "<missing>" when there is none.
    std::string ReadSettings() const;
    void WriteSettings(const std::string& strContents) const;

private:
    std::filesystem::path m_folder;
    std::string m_strOldXdg;
    bool m_bHadXdg = false;
};

#include "headless_backend.h"
#include "user.h"

#include <gtest/gtest.h>

// A shown English test game window on the headless backend, with its own settings folder.
class GameWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pWnd = new TestGameWnd(TRUE, &m_bDeleted);
        m_pWnd->SetLanguage(LANGUAGE_ENGLISH, TRUE);
        m_pWnd->ShowWindow(SW_SHOWNORMAL);
        m_pWnd->UpdateWindow();
        PumpWaitingMessages();
    }
    void TearDown() override
    {
        if (!m_bDeleted)
            m_pWnd->DestroyWindow();   // a frame window deletes itself
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Injected input reaches the window.
    void Deliver() { PumpWaitingMessages(); }
    LRESULT Command(UINT nID) { return m_pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(nID), 0), 0); }

    ScopedConfigHome m_config;
    qrx::HeadlessBackend m_backend;
    bool m_bDeleted = false;
    TestGameWnd* m_pWnd = nullptr;
};
