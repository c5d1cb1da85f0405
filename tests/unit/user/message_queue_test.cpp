// The message queue: the platform's order, window timers on the virtual clock, the bounded posted
// queue, a blocking GetMessage that sleeps until a deadline, characters made by TranslateMessage.

#include "user_fixture.h"

namespace {

using MessageQueueTest = UserTest;

// The events are raised in nearly the reverse of the expected order, with the timer due first and
// the quit request last, so order of arrival cannot produce the result.
TEST_F(MessageQueueTest, PlatformOrderIsPostedThenQuitThenInputThenPaintThenTimers)
{
    LoggingWnd* wnd = MakeWindow();
    wnd->ShowWindow(SW_SHOW);  // the whole client area is invalid now
    wnd->SetTimer(2, 10, nullptr);
    backend.advance(10);
    backend.keyDown('A');
    wnd->PostMessage(WM_USER, 1, 0);
    wnd->PostMessage(WM_USER, 2, 0);
    PostQuitMessage(5);

    std::vector<UINT> order;
    MSG msg;
    // PeekMessage returns TRUE for WM_QUIT as well, so the loop runs on to the input, paint and
    // timer behind it. GetMessage would return 0 there and end the loop early.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        if (msg.message == WM_QUIT) {
            EXPECT_EQ(msg.wParam, 5u);
        } else {
            // A WM_PAINT stays pending until the window has painted, so without this dispatch the
            // loop would be given the same paint again and again.
            DispatchMessage(&msg);
        }
    }
    EXPECT_EQ(order, (std::vector<UINT> { WM_USER, WM_USER, WM_QUIT, WM_KEYDOWN, WM_PAINT, WM_TIMER }));
    EXPECT_EQ(Events(), (std::vector<std::string> { "user 1", "user 2", "keydown 65", "paint", "timer 2" }));
}

TEST_F(MessageQueueTest, PeekWithoutRemovingLeavesEverything)
{
    LoggingWnd* wnd = MakeWindow();
    wnd->PostMessage(WM_USER, 3, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
    // The queue is empty after one removal, so the two peeks neither took the message nor doubled
    // it.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // A filter passes over what it does not want.
    wnd->PostMessage(WM_USER + 1, 0, 0);
    wnd->PostMessage(WM_USER + 2, 0, 0);
    // Both bounds name the second message, which is taken ahead of the older one. The older one
    // keeps its place and comes with the next unfiltered peek.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
}

TEST_F(MessageQueueTest, WindowTimersFireAtTheirVirtualTimes)
{
    LoggingWnd* wnd = MakeWindow();
    EXPECT_EQ(wnd->SetTimer(2, 100, nullptr), 2u);
    EXPECT_EQ(wnd->SetTimer(3, 3, nullptr), 3u);  // raised to the 10 ms minimum
    // Timer 3 is due at 10, 20 and 30 within these 35 ms, and is killed before 40.
    RunMessagesFor(35);
    EXPECT_TRUE(wnd->KillTimer(3));
    EXPECT_FALSE(wnd->KillTimer(3));
    RunMessagesFor(215);
    // Compared with log and not Events(), because the entries in log carry the clock time. The
    // clock stands at 35 + 215 = 250 here, so timer 2 has fired at 100 and 200.
    EXPECT_EQ(log, (std::vector<std::string> { "timer 3 @10", "timer 3 @20", "timer 3 @30", "timer 2 @100",
                                               "timer 2 @200" }));
    // Setting a running timer again restarts its period.
    log.clear();
    RunMessagesFor(50);  // now 300 is 50 away
    // The same id replaces the running timer and does not add a second one: set again at 300, it
    // gives a single entry at 400.
    wnd->SetTimer(2, 100, nullptr);
    RunMessagesFor(100);
    EXPECT_EQ(log, (std::vector<std::string> { "timer 2 @300", "timer 2 @400" }));
}

TEST_F(MessageQueueTest, LateTimerGivesOneMessageAndItsPeriodRestartsWhenTaken)
{
    LoggingWnd* wnd = MakeWindow();
    wnd->SetTimer(1, 100, nullptr);
    // The timer falls due at 100, 200 and 300 while nobody reads the queue, yet only one message
    // waits at 350. The next comes at 350 + 100 = 450, not at 400.
    backend.advance(350);
    PumpWaitingMessages();
    RunMessagesFor(100);
    EXPECT_EQ(log, (std::vector<std::string> { "timer 1 @350", "timer 1 @450" }));
}

TEST_F(MessageQueueTest, FullQueueRefusesPostsInsteadOfGrowing)
{
    LoggingWnd* wnd = MakeWindow();
    ASSERT_TRUE(SetMessageQueue(3));
    for (WPARAM i = 0; i < 3; ++i)
        EXPECT_TRUE(wnd->PostMessage(WM_USER, i, 0)) << i;
    EXPECT_FALSE(wnd->PostMessage(WM_USER, 3, 0));
    EXPECT_FALSE(SetMessageQueue(2)) << "three are waiting";
    EXPECT_FALSE(SetMessageQueue(0));
    PostQuitMessage(0);  // the quit request is never lost to a full queue
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    // Taking message 0 freed one of the three places, so this post is accepted.
    EXPECT_TRUE(wnd->PostMessage(WM_USER, 4, 0));
    std::vector<WPARAM> got { msg.wParam };
    // GetMessage returns 0 for WM_QUIT, which ends the loop. Message 4 was posted after the quit
    // request but still comes out before it, as posted messages go first.
    while (GetMessage(&msg, nullptr, 0, 0))
        got.push_back(msg.wParam);
    EXPECT_EQ(got, (std::vector<WPARAM> { 0, 1, 2, 4 }));
    EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(&msg), WM_USER, 0, 0)) << "not a window";
}

TEST_F(MessageQueueTest, GetMessageSleepsUntilADeadlinePostsAMessage)
{
    LoggingWnd* wnd = MakeWindow();
    HWND hWnd = wnd->m_hWnd;
    // The callback keeps the handle, not the window object, and runs when the virtual clock
    // reaches 50.
    backend.deadlines().add(50, 0, [hWnd] { PostMessage(hWnd, WM_USER, 42, 0); });
    // Nothing else in this test moves the clock, so without this the deadline would never come and
    // GetMessage would wait for ever.
    backend.setAutoAdvance(true);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.wParam, 42u);
    EXPECT_EQ(backend.now(), 50u) << "GetMessage returned before anything was posted";
}

TEST_F(MessageQueueTest, GetMessageWaitsForTheNextTimerOnTheClock)
{
    LoggingWnd* wnd = MakeWindow();
    wnd->SetTimer(9, 40, nullptr);
    // Each time the loop would sleep the clock moves 10 ms; the timer comes once it is due.
    int idle = 0;
    backend.setWhenIdle([&] {
        ++idle;
        backend.advance(10);
    });
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    // The hook refers to the local idle, so it has to go before the test returns.
    backend.setWhenIdle(nullptr);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 9u);
    EXPECT_EQ(backend.now(), 40u);
    // Four sleeps of 10 ms reach the 40 ms at which the timer is due.
    EXPECT_EQ(idle, 4);
}

TEST_F(MessageQueueTest, AutoAdvanceRunsAMessageLoopInVirtualTime)
{
    LoggingWnd* wnd = MakeWindow();
    wnd->SetTimer(1, 500, nullptr);
    backend.setAutoAdvance(true);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    // No other event exists, so the wait itself has to carry the clock over the whole 500 ms.
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(backend.now(), 500u);
}

TEST_F(MessageQueueTest, TranslatedKeyDownBringsItsCharacterBeforeTheKeyUp)
{
    LoggingWnd* wnd = MakeWindow();
    wnd->ShowWindow(SW_SHOW);
    // Gets the first paint out of the way, so that the events compared below come from the keys
    // alone.
    Drain();
    backend.typeChar('p');
    backend.text("\xC3\xBC");  // typed text with no key down translated: dropped
    backend.key(VK_RETURN);
    PumpWaitingMessages();
    // The key message carries the virtual key, 80 for the P key, and the character message the
    // typed letter, 112 for 'p'. The key up was already queued when the key down was translated,
    // and the character still goes ahead of it.
    EXPECT_EQ(Events(), (std::vector<std::string> { "keydown 80", "char 112", "keyup 80", "keydown 13", "char 13",
                                                    "keyup 13" }));

    // Without TranslateMessage there are no characters.
    log.clear();
    backend.typeChar('q');
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    EXPECT_EQ(Events(), (std::vector<std::string> { "keydown 81", "keyup 81" }));
}

TEST_F(MessageQueueTest, TextBecomesOneCharacterPerCodePoint)
{
    LoggingWnd* wnd = MakeWindow();
    wnd->ShowWindow(SW_SHOW);
    Drain();
    // Text needs a translated key down to belong to, or it is dropped, so a key with code 0 is
    // pressed first.
    backend.keyDown(0);
    backend.text("\xC3\xBC\xE2\x82\xAC\xFF");  // ü, €, and a byte that is no UTF-8
    PumpWaitingMessages();
    // Two bytes give 252, three give 8364, and the stray 0xFF becomes the replacement character
    // 65533 instead of being skipped.
    EXPECT_EQ(Events(), (std::vector<std::string> { "keydown 0", "char 252", "char 8364", "char 65533" }));
}

TEST_F(MessageQueueTest, KeyStateFollowsTheMessagesTaken)
{
    MakeWindow();
    backend.keyDown('N', qrx::kModCtrl);
    backend.keyUp('N', qrx::kModCtrl);
    // Both key events are already waiting, but the state changes only as their messages are taken
    // out, so Ctrl still counts as up.
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
    EXPECT_TRUE(GetKeyState('N') & 0x8000);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(GetKeyState('N') & 0x8000);
}

TEST_F(MessageQueueTest, TickCountIsTheBackendClockAndWraps)
{
    {
        // The clock starts 16 ms before the 32-bit count is full. Advancing by 0x20 gives
        // 0x100000010, of which GetTickCount keeps the low 32 bits, 0x10.
        qrx::HeadlessBackend late(0xFFFFFFF0ull);
        EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
        late.advance(0x20);
        EXPECT_EQ(GetTickCount(), 0x10u);
        EXPECT_STREQ(GetPlatformLibraryVersion(), "headless");
    }
    // Constructing the inner backend made it the current one, so the fixture's has to be installed
    // again after it is gone.
    qrx::InstallBackend(&backend);
}

} // namespace
