/*
 * Gives each window test a headless backend with a virtual clock and a frame window that writes
 * the messages it handles into a log. A test makes its window, feeds input to the backend, pumps
 * the queue and compares the log, with times or, through Events, without them. The log belongs to
 * the fixture and the windows hold only a reference to it, so they must be destroyed first, which
 * TearDown does.
 */
#pragma once
// What the window tests share: a headless backend, an empty queue, and a frame window that logs
// the messages its table receives.

#include "headless_backend.h"
#include "user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The game's frame: popup, caption, system menu, sizing border, minimize box.
constexpr DWORD kGameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
constexpr RECT kGameRect { 20, 15, 620, 465 };

class LoggingWnd : public CFrameWnd {
public:
    explicit LoggingWnd(std::vector<std::string>& log) : m_log(log) {}
    // Written without a time, unlike the entries made by Note.
    ~LoggingWnd() override { m_log.push_back("deleted"); }

    void Note(const std::string& what) { m_log.push_back(what + " @" + std::to_string(GetTickCount())); }

    virtual void OnPaint()
    {
        // Constructed although nothing is drawn: it validates the window, and without it WM_PAINT
        // would keep coming.
        CPaintDC dc(this);
        Note("paint");
    }
    virtual void OnTimer(UINT_PTR nIDEvent) { Note("timer " + std::to_string(nIDEvent)); }
    virtual LRESULT OnUser(WPARAM wParam, LPARAM)
    {
        Note("user " + std::to_string(wParam));
        return 1;
    }
    virtual void OnStart() { Note("command 101"); }
    virtual void OnPause() { Note("command 103"); }
    virtual void OnKeyDown(UINT nChar, UINT, UINT) { Note("keydown " + std::to_string(nChar)); }
    virtual void OnKeyUp(UINT nChar, UINT, UINT) { Note("keyup " + std::to_string(nChar)); }
    LRESULT OnChar(WPARAM nChar, LPARAM)
    {
        Note("char " + std::to_string(nChar));
        return 0;
    }
    virtual void OnMouseMove(UINT, CPoint point)
    {
        Note("move " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    virtual void OnLButtonDown(UINT nFlags, CPoint point)
    {
        Note("ldown " + std::to_string(point.x) + "," + std::to_string(point.y) + " keys " + std::to_string(nFlags));
    }
    virtual void OnActivate(UINT nState, CWnd*, BOOL) { Note("activate " + std::to_string(nState)); }

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::string>& m_log;
};

class UserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend.setFocusOnShow(false);
        // Clears what an earlier test left behind. It comes before SetMessageQueue, which refuses
        // a size too small for the messages waiting.
        Drain();
        SetMessageQueue(10000);
    }
    void TearDown() override
    {
        for (HWND hWnd : m_made) {
            // A window may already be gone and its object deleted. That is why handles are kept
            // and not pointers, and why each is looked up first.
            if (CWnd* wnd = CWnd::FromHandle(hWnd))
                wnd->DestroyWindow();
        }
        Drain();
    }
    static void Drain()
    {
        MSG msg;
        // Messages are thrown away without being dispatched, so handlers log nothing. A paint
        // message must be validated, or PeekMessage would return it for ever.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_PAINT)
                ValidateAll(msg.hwnd);
        }
    }
    static void ValidateAll(HWND hWnd)
    {
        if (CWnd* wnd = CWnd::FromHandle(hWnd))
            CPaintDC paint(wnd);  // painting nothing validates the invalid part
    }
    // A logging game-style window with its own DC, created hidden.
    LoggingWnd* MakeWindow(UINT classStyle = CS_OWNDC, DWORD style = kGameStyle, RECT rect = kGameRect)
    {
        // Not owned by the caller: the object deletes itself when its window is destroyed, in the
        // test or in TearDown.
        auto* wnd = new LoggingWnd(log);
        EXPECT_TRUE(wnd->Create(AfxRegisterWndClass(classStyle), "Test window", style, rect));
        m_made.push_back(wnd->m_hWnd);
        return wnd;
    }
    // The log without the times.
    std::vector<std::string> Events() const
    {
        std::vector<std::string> out;
        // An entry without " @", such as "deleted", is kept whole, since find then returns npos.
        for (const std::string& entry : log)
            out.push_back(entry.substr(0, entry.find(" @")));
        return out;
    }

    qrx::HeadlessBackend backend;
    std::vector<std::string> log;

private:
    std::vector<HWND> m_made;
};
