// Accelerator tables: the text format, and what the game's table turns into commands.

#include "user_fixture.h"

#include "resources.h"

#include <cstring>

namespace {

using AcceleratorTest = UserTest;

// The events are log entries without their times, in the order the window must receive them.
struct KeyCase {
    const char* label;
    void (*press)(qrx::HeadlessBackend&);
    std::vector<std::string> events;
};

TEST_F(AcceleratorTest, GameTableGivesCommandsForCtrlNAndTypedLowerCaseP)
{
    // Ctrl+N matches on the key down, so its command stands where the keydown entry would be. A
    // typed p matches on the character: the key down is still logged and only the char entry gives
    // way to the command. The near misses show that case and modifiers must match exactly; Ctrl
    // with N or P gives the control characters 14 and 16.
    const KeyCase cases[] = {
        { "Ctrl+N", [](qrx::HeadlessBackend& b) { b.key('N', qrx::kModCtrl); }, { "command 101", "keyup 78" } },
        { "typed p", [](qrx::HeadlessBackend& b) { b.typeChar('p'); }, { "keydown 80", "command 103", "keyup 80" } },
        { "typed P", [](qrx::HeadlessBackend& b) { b.typeChar('P'); }, { "keydown 80", "char 80", "keyup 80" } },
        { "N alone", [](qrx::HeadlessBackend& b) { b.typeChar('n'); }, { "keydown 78", "char 110", "keyup 78" } },
        { "Ctrl+Shift+N", [](qrx::HeadlessBackend& b) { b.key('N', qrx::kModCtrl | qrx::kModShift); },
          { "keydown 78", "char 14", "keyup 78" } },
        { "Ctrl+P", [](qrx::HeadlessBackend& b) { b.key('P', qrx::kModCtrl); }, { "keydown 80", "char 16", "keyup 80" } },
    };
    LoggingWnd* wnd = MakeWindow();
    ASSERT_TRUE(wnd->LoadAccelTable("cgamewnd_accel"));
    EXPECT_FALSE(wnd->LoadAccelTable("cgamewnd_accel")) << "a table is loaded already";
    wnd->ShowWindow(SW_SHOW);
    for (const KeyCase& c : cases) {
        // Removes what ShowWindow or the case before left in the queue, so the log holds this key
        // press only.
        Drain();
        log.clear();
        c.press(backend);
        PumpWaitingMessages();
        EXPECT_EQ(Events(), c.events) << c.label;
    }
}

TEST_F(AcceleratorTest, TableTextFormat)
{
    // Covers a comment, an empty line, a CR LF ending, a character in UTF-8 (C3 BC is U+00FC, the
    // 0xFC sent below) and the largest command, 65535.
    const char* good = "# comment\n\nkey F5 alt 7\r\nchar \xC3\xBC 9\nkey pagedown ctrl shift 65535\n";
    RegisterResource("ACCELERATORS", "good", good, std::strlen(good));
    // Registered in lower case and asked for in upper case: the lookup must ignore case.
    HACCEL table = LoadAccelerators(nullptr, "GOOD");
    ASSERT_NE(table, nullptr);
    LoggingWnd* wnd = MakeWindow();
    MSG msg { wnd->m_hWnd, WM_CHAR, 0xFC, 0, 0, {} };
    EXPECT_EQ(TranslateAccelerator(wnd->m_hWnd, table, &msg), 1);
    msg.wParam = 'u';
    EXPECT_EQ(TranslateAccelerator(wnd->m_hWnd, table, &msg), 0);
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_FALSE(DestroyAcceleratorTable(table));

    // One faulty line is enough to refuse a table. With 65535 accepted above and 65536 refused
    // here, the upper limit is fixed from both sides.
    const char* bad[] = {
        "key N 0\n",          // command 0
        "key N ctrl 65536\n", // command too large
        "key NN 5\n",         // unknown key
        "key N ctrl ctrl 5\n",
        "char pq 5\n",
        "key N hyper 5\n",
        "press N 5\n",
        "char p\n",
    };
    for (const char* text : bad) {
        RegisterResource("ACCELERATORS", "bad", text, std::strlen(text));
        EXPECT_EQ(LoadAccelerators(nullptr, "bad"), nullptr) << text;
    }
    EXPECT_EQ(LoadAccelerators(nullptr, "missing"), nullptr);
    // The fixture's TearDown does not remove registered resources, so the test does it.
    ClearRegisteredResources();
}

// Creates and shows its window, then returns the outcome it was built with, so one class serves
// both the successful and the failed start.
class StartingApp : public CWinApp {
public:
    explicit StartingApp(bool succeed) : CWinApp("starting"), m_succeed(succeed) {}
    BOOL InitInstance() override
    {
        auto* wnd = new CFrameWnd;
        wnd->Create(AfxRegisterWndClass(CS_OWNDC), "app", kGameStyle, kGameRect);
        m_pMainWnd = wnd;
        wnd->ShowWindow(m_nCmdShow);
        wnd->UpdateWindow();
        shown = wnd->IsWindowVisible();
        // Posted before the loop runs, so the loop ends as soon as it takes this message, and 3
        // becomes the result of RunApplication.
        PostQuitMessage(3);
        return m_succeed;
    }
    // Noted during InitInstance, because after a failed start there is no window left to ask.
    bool shown = false;

private:
    bool m_succeed;
};

TEST_F(AcceleratorTest, RunApplicationRunsTheLoopUntilTheQuitMessage)
{
    StartingApp app(true);
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(RunApplication(app, SW_SHOWNORMAL), 3);
    EXPECT_TRUE(app.shown);
    ASSERT_NE(app.m_pMainWnd, nullptr);
    EXPECT_EQ(AfxMessageBox("Hello", MB_OK), IDOK);
    // No caption was passed, so the application's name is used.
    EXPECT_EQ(backend.messageBoxes().back().caption, "starting");
    // This window was not made by MakeWindow, so TearDown would not destroy it.
    app.m_pMainWnd->DestroyWindow();
    Drain();
}

// An application whose main window logs; its loop is CWinApp::Run, untouched.
class LoggingApp : public CWinApp {
public:
    explicit LoggingApp(LoggingWnd* wnd) : CWinApp("logging") { m_pMainWnd = wnd; }
};

TEST_F(AcceleratorTest, RunInVirtualTimeTranslatesAcceleratorsAndEndsAtTheLimit)
{
    LoggingWnd* wnd = MakeWindow();
    ASSERT_TRUE(wnd->LoadAccelTable("cgamewnd_accel"));
    wnd->ShowWindow(SW_SHOW);
    LoggingApp app(wnd);
    wnd->SetTimer(1, 300, nullptr);
    // The input of a script arrives as deadlines do: at its time, in the loop's order.
    backend.deadlines().add(450, 0, [&] { backend.typeChar('p'); });
    // GetMessage now moves the clock itself, and the loop ends with 0 at time 1000.
    backend.setAutoAdvance(true, 1000);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(backend.now(), 1000u);
    // The 300 ms timer fires at 300, 600 and 900; its next time, 1200, lies past the limit. The p
    // typed at 450 falls between two of them and does not shift them.
    std::vector<std::string> expected { "paint @0", "timer 1 @300", "keydown 80 @450", "command 103 @450",
                                        "keyup 80 @450", "timer 1 @600", "timer 1 @900" };
    EXPECT_EQ(log, expected);
    // The window is still in the fixture's list and is destroyed in TearDown, after this app has
    // gone.
    app.m_pMainWnd = nullptr;
}

TEST_F(AcceleratorTest, FailedStartDestroysTheMainWindow)
{
    StartingApp app(false);
    // The failed InitInstance decides the result: it is 0, although a quit message with 3 was
    // posted.
    EXPECT_EQ(RunApplication(app, SW_HIDE), 0);
    EXPECT_FALSE(app.shown);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

} // namespace
