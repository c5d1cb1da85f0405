// A frame window's menu bar run through the whole platform on the headless backend: input
// injected at picture coordinates, messages arriving through the message loop, and the picture the
// screen shows.

#include "headless_backend.h"
#include "menu.h"
#include "user.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kBar = qrx::HeadlessBackend::kMenuBarHeight;

struct Got {
    UINT message;
    UINT item;
    UINT flags;
};

// Records the menu's messages on their way through the window's message handling.
class RecordingWnd : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MENUSELECT || message == WM_COMMAND)
            got.push_back({message, LOWORD(wParam), HIWORD(wParam)});
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<Got> got;
};

class WindowMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        wnd = new RecordingWnd;   // a frame window deletes itself when destroyed
        // The game's frame: 600 x 450 outside, so the picture is the bar strip over 592 x 405.
        ASSERT_TRUE(wnd->Create(nullptr, "Menu test", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
            RECT{0, 0, 600, 450}));
        ASSERT_TRUE(menu.LoadMenu("cgamewnd_menu_eng"));
        ASSERT_TRUE(wnd->SetMenu(&menu));
        wnd->ShowWindow(SW_SHOW);
        // Something in the client area to be spoilt.
        CDC* dc = wnd->GetDC();
        for (int y = 0; y < 405; y += 5)
            dc->FillSolidRect(0, y, 592, 3, RGB(BYTE(y), 40, BYTE(255 - y)));
        PumpWaitingMessages();
        screen = backend.mainWindow();
        ASSERT_NE(screen, nullptr);
        wnd->got.clear();
    }
    void TearDown() override
    {
        wnd->SetMenu(nullptr);
        wnd->DestroyWindow();
        PumpWaitingMessages();
    }
    void Key(UINT vk)
    {
        backend.key(vk);
        PumpWaitingMessages();
    }
    void Click(int x, int y)
    {
        backend.mouseMove(x, y);
        backend.mouseDown(x, y);
        backend.mouseUp(x, y);
        PumpWaitingMessages();
    }
    std::vector<COLORREF> Screen() const
    {
        std::vector<COLORREF> out;
        for (int y = 0; y < screen->height(); ++y)
            for (int x = 0; x < screen->width(); ++x)
                out.push_back(screen->presentedPixel(x, y));
        return out;
    }
    std::vector<UINT> Commands() const
    {
        std::vector<UINT> out;
        for (const Got& g : wnd->got)
            if (g.message == WM_COMMAND)
                out.push_back(g.item);
        return out;
    }

    qrx::HeadlessBackend backend;
    RecordingWnd* wnd = nullptr;
    CMenu menu;
    qrx::HeadlessWindow* screen = nullptr;
};

TEST_F(WindowMenu, ClickOnGameSelectsAndStartNewGameSendsItsCommand)
{
    Click(10, 9);   // "Game"
    ASSERT_FALSE(wnd->got.empty());
    EXPECT_EQ(wnd->got[0].message, UINT(WM_MENUSELECT));
    EXPECT_EQ(wnd->got[0].item, 0u);
    EXPECT_TRUE(wnd->got[0].flags & MF_POPUP);
    EXPECT_TRUE(Commands().empty());
    // The drop-down shows below the title: grey face where the client area was striped.
    EXPECT_EQ(screen->presentedPixel(12, kBar + 10), RGB(192, 192, 192));

    Click(40, kBar + 3 + 8);   // its first entry
    EXPECT_EQ(Commands(), std::vector<UINT>{101});
    ASSERT_GE(wnd->got.size(), 2u);
    const Got& closed = wnd->got[wnd->got.size() - 2];
    EXPECT_EQ(closed.message, UINT(WM_MENUSELECT));
    EXPECT_EQ(closed.flags, 0xFFFFu);
}

TEST_F(WindowMenu, KeyboardReachesOptionsLanguageDeutsch)
{
    for (UINT vk : {VK_F10, VK_RIGHT, VK_DOWN, VK_RIGHT, VK_DOWN})
        Key(vk);
    EXPECT_TRUE(Commands().empty());
    Key(VK_RETURN);
    EXPECT_EQ(Commands(), std::vector<UINT>{106});
}

TEST_F(WindowMenu, ClosingAMenuLeavesTheClientAsItWas)
{
    std::vector<COLORREF> before = Screen();
    CDC* dc = wnd->GetDC();
    COLORREF clientBefore = dc->GetPixel(12, 10);
    Click(10, 9);
    Key(VK_RIGHT);   // Options
    Key(VK_DOWN);
    Key(VK_RIGHT);   // Language beside it
    EXPECT_NE(Screen(), before);
    EXPECT_EQ(dc->GetPixel(12, 10), clientBefore);   // never drawn into the client buffer
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    EXPECT_TRUE(Screen() == before);
    EXPECT_TRUE(Commands().empty());
}

// The drop-down is composed over the client area for the screen only: what the program draws
// under it, raster operations reading the client area included, is its own, shown once the menu
// closes, while the open drop-down stays on top.
TEST_F(WindowMenu, DrawingUnderAnOpenDropDownReachesTheClientAreaAndTheScreenAfterItCloses)
{
    CDC* dc = wnd->GetDC();
    const COLORREF under = dc->GetPixel(12, 10);
    const COLORREF beside = dc->GetPixel(500, 300);
    Click(10, 9);   // "Game" open over the client area
    const COLORREF face = screen->presentedClientPixel(12, 10);
    ASSERT_EQ(face, RGB(192, 192, 192));
    dc->PatBlt(0, 0, 592, 405, DSTINVERT);
    PumpWaitingMessages();
    EXPECT_EQ(dc->GetPixel(12, 10), under ^ 0xFFFFFF);
    EXPECT_EQ(screen->presentedClientPixel(12, 10), face) << "the drop-down stays over the client area";
    EXPECT_EQ(screen->presentedClientPixel(500, 300), beside ^ 0xFFFFFF);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    EXPECT_EQ(screen->presentedClientPixel(12, 10), under ^ 0xFFFFFF);
}

TEST_F(WindowMenu, ExposureShowsTheBarTheOpenDropDownAndTheRepaintedClientAgain)
{
    Click(10, 9);   // "Game" open over the client area
    std::vector<COLORREF> before = Screen();
    screen->clearPresented();
    backend.expose();
    PumpWaitingMessages();
    RECT all{0, 0, 0, 0};
    for (const RECT& r : screen->presentedRects())
        UnionRect(&all, &all, &r);
    EXPECT_EQ(all.left, 0);
    EXPECT_EQ(all.top, 0);
    EXPECT_EQ(all.right, screen->width());
    EXPECT_EQ(all.bottom, screen->height());
    EXPECT_TRUE(Screen() == before);   // this window's paint draws nothing: the buffer is shown as it was
    EXPECT_FALSE(wnd->GetUpdateRect(nullptr));
}

// In keyboard mode the pointer moving onto a title only highlights it; the click that follows
// opens the drop-down without any message for the window, and the screen must show it before the
// message loop sleeps.
TEST_F(WindowMenu, AfterKeyboardModeOneClickOnATitleShowsItsDropDown)
{
    struct Case {
        const char* label;
        UINT key;
        int titleLeft;   // Game at 0, Options at 40
    };
    const Case cases[] = {
        {"F10, Game", VK_F10, 0},
        {"F10, Options", VK_F10, 40},
        {"Alt, Options", VK_MENU, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Key(c.key);
        backend.mouseMove(c.titleLeft + 10, 9);
        PumpWaitingMessages();
        backend.mouseDown(c.titleLeft + 10, 9);
        backend.mouseUp(c.titleLeft + 10, 9);
        // What the screen shows when the loop goes to sleep.
        COLORREF shown = 0;
        backend.setWhenIdle([&] {
            shown = screen->presentedPixel(c.titleLeft + 12, kBar + 10);
            PostQuitMessage(0);
        });
        MSG msg;
        EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
        backend.setWhenIdle(nullptr);
        EXPECT_EQ(shown, RGB(192, 192, 192));
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
    }
}

} // namespace
