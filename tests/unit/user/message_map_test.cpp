// Message tables: entries call virtual operations, derived tables come first, unknown messages get
// the platform's handling.

#include "user_fixture.h"

namespace {

class BaseGameWnd : public CFrameWnd {
public:
    std::vector<std::string> calls;
    virtual void OnStart() { calls.push_back("base start"); }
    virtual void OnQuit() { calls.push_back("base quit"); }
    virtual LRESULT OnTick(WPARAM, LPARAM) { calls.push_back("base tick"); return 1; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BaseGameWnd, CFrameWnd)
    ON_COMMAND(101, OnStart)
    ON_COMMAND(102, OnQuit)
    ON_MESSAGE(WM_USER, OnTick)
END_MESSAGE_MAP()

// Overrides without touching the base's table, and adds an entry of its own.
class DerivedGameWnd : public BaseGameWnd {
public:
    void OnStart() override { calls.push_back("derived start"); }
    LRESULT OnTick(WPARAM, LPARAM) override { calls.push_back("derived tick"); return 7; }
    virtual void OnClose() { calls.push_back("derived close"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DerivedGameWnd, BaseGameWnd)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

using MessageMapTest = UserTest;

TEST_F(MessageMapTest, EntriesCallTheMostDerivedOverride)
{
    auto* wnd = new DerivedGameWnd;
    ASSERT_TRUE(wnd->Create(nullptr, "map"));
    EXPECT_EQ(wnd->SendMessage(WM_COMMAND, MAKEWPARAM(101, 0), 0), 0);
    wnd->SendMessage(WM_COMMAND, MAKEWPARAM(102, 1), 0);
    EXPECT_EQ(wnd->SendMessage(WM_USER, 0, 0), 7);
    wnd->SendMessage(WM_COMMAND, MAKEWPARAM(999, 0), 0);  // in no table: nothing
    wnd->SendMessage(WM_CLOSE);                            // the derived entry comes first
    EXPECT_EQ(wnd->calls, (std::vector<std::string> { "derived start", "base quit", "derived tick", "derived close" }));
    EXPECT_TRUE(IsWindow(wnd->m_hWnd));
    wnd->DestroyWindow();
}

TEST_F(MessageMapTest, MessagesInNoTableGetThePlatformsHandling)
{
    auto* wnd = new BaseGameWnd;
    ASSERT_TRUE(wnd->Create(nullptr, "map"));
    HWND hWnd = wnd->m_hWnd;
    // CFrameWnd's close handling destroys the window (and the object).
    ::SendMessage(hWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(MessageMapTest, DestroyingTheMainWindowEndsTheMessageLoop)
{
    CWinApp app("test");
    auto* wnd = new BaseGameWnd;
    ASSERT_TRUE(wnd->Create(nullptr, "main"));
    app.m_pMainWnd = wnd;
    wnd->PostMessage(WM_CLOSE);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

} // namespace
