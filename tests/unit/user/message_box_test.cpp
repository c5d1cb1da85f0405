// The window system's message box run for real on the headless backend: its window, where it
// stands, what answers it, and the owner's messages going on while it is open.

#include "user_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Makes MessageBox open a real window with a loop of its own. The call blocks until the box is
// answered, so a test hands its input and checks to WhenIdle first, and they run from inside that
// loop.
class MessageBoxTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        backend.setRunMessageBoxes(true);
    }
    void TearDown() override
    {
        // The hook captures this fixture and reports a failure once its steps are used up, so it
        // must go before the base class drains the queue.
        backend.setWhenIdle(nullptr);
        backend.setRunMessageBoxes(false);
        UserTest::TearDown();
    }
    // The owner, shown and painted: its picture is at (24, 37), 592 x 424.
    LoggingWnd* ShowOwner()
    {
        // The picture's size follows from kGameRect, 600 x 450 at (20, 15): less 4 on the left,
        // the right and the bottom, and 22 at the top, it is 592 x 424 at (24, 37).
        LoggingWnd* wnd = MakeWindow();
        wnd->ShowWindow(SW_SHOW);
        // The first paint is used up here, so a paint logged later has another cause.
        Drain();
        log.clear();
        return wnd;
    }
    // Runs each step in turn whenever the box's loop has nothing to do; a box still open after
    // them all is ended with Return, and the test fails.
    void WhenIdle(std::vector<std::function<void()>> steps)
    {
        m_steps = std::move(steps);
        // Starting at zero again lets one test run several boxes, each with its own steps.
        m_next = 0;
        backend.setWhenIdle([this] {
            if (m_next < m_steps.size()) {
                // The index moves on before the step runs, so an idle call made from within a step
                // gets the next one. Afterwards m_next tells how many steps were started.
                m_steps[m_next++]();
                return;
            }
            ADD_FAILURE() << "the box is still open after every step";
            // Without this key the blocked MessageBox call would not return and the test run would
            // hang.
            backend.key(VK_RETURN);
        });
    }
    // The box's window: the newest window that is not the owner.
    qrx::HeadlessWindow* Box() const
    {
        auto windows = backend.windows();
        // With a single window there is no box beside the owner. A box without an owner is
        // therefore not found here, and its test asks the backend directly.
        return windows.size() > 1 ? windows.back() : nullptr;
    }
    // The button is 23 high and ends 10 above the bottom of the box, so its middle is 10 + 11 = 21
    // up.
    static POINT ButtonCentre(const qrx::HeadlessWindow& box) { return POINT { box.width() / 2, box.height() - 21 }; }

    std::vector<std::function<void()>> m_steps;
    std::size_t m_next = 0;
};

TEST_F(MessageBoxTest, StandsCentredOverItsOwnerWithItsTextAndAnOkButton)
{
    LoggingWnd* wnd = ShowOwner();
    qrx::HeadlessWindow* owner = backend.mainWindow();
    // Shows after the call that the checks in the step ran to the point where the box was found.
    bool looked = false;
    WhenIdle({ [&] {
        qrx::HeadlessWindow* box = Box();
        ASSERT_NE(box, nullptr);
        looked = true;
        EXPECT_EQ(box->owner(), owner);
        EXPECT_TRUE(box->visible());
        EXPECT_EQ(box->title(), "About");
        // The centres must agree, not the corners: 24 + 296 = 320 across and 37 + 212 = 249 down.
        EXPECT_EQ(box->position().x + box->width() / 2, 24 + 592 / 2);
        EXPECT_EQ(box->position().y + box->height() / 2, 37 + 424 / 2);
        // Grey face, a line of dark text per text line, the button's black frame.
        EXPECT_EQ(box->presentedPixel(2, 2), RGB(192, 192, 192));
        // Text rows are 13 pixels high and start at y 12. The middle line of the text is empty, so
        // rows 25 to 37 must hold no dark pixel, while the lines on both sides must.
        for (int line = 0; line < 3; ++line) {
            int dark = 0;
            for (int y = 12 + 13 * line; y < 12 + 13 * (line + 1); ++y)
                for (int x = 0; x < box->width(); ++x)
                    dark += box->presentedPixel(x, y) == RGB(0, 0, 0);
            EXPECT_EQ(dark > 0, line != 1) << "line " << line;
        }
        POINT ok = ButtonCentre(*box);
        // The top edge of the button's frame, 10 + 23 above the bottom of the box.
        EXPECT_EQ(box->presentedPixel(ok.x, box->height() - 10 - 23), RGB(0, 0, 0));
        backend.key(VK_RETURN);
    } });
    EXPECT_EQ(wnd->MessageBox("Quarrix v2.2\n\nA wide enough line of credits", "About", MB_OK), IDOK);
    EXPECT_TRUE(looked);
    EXPECT_EQ(Box(), nullptr) << "its window is gone";
    ASSERT_EQ(backend.messageBoxes().size(), 1u);
    EXPECT_EQ(backend.messageBoxes()[0].caption, "About");
}

TEST_F(MessageBoxTest, WithoutAnOwnerItIsCentredOnTheScreen)
{
    WhenIdle({ [&] {
        ASSERT_FALSE(backend.windows().empty());
        qrx::HeadlessWindow* box = backend.windows().back();
        EXPECT_EQ(box->owner(), nullptr);
        EXPECT_EQ(box->position().x + box->width() / 2, qrx::HeadlessBackend::kScreenWidth / 2);
        EXPECT_EQ(box->position().y + box->height() / 2, qrx::HeadlessBackend::kScreenHeight / 2);
        backend.key(VK_ESCAPE);
    } });
    // Escape gives IDOK as well, since OK is the only answer this box has.
    EXPECT_EQ(MessageBox(nullptr, "Not enough memory to create object !", "Assertion Failed!", MB_OK), IDOK);
    EXPECT_TRUE(backend.windows().empty());
}

TEST_F(MessageBoxTest, ReturnEscapeTheButtonAndClosingItAnswerIt)
{
    struct Case {
        const char* label;
        std::function<void(qrx::HeadlessBackend&, qrx::HeadlessWindow&)> answer;
    };
    const Case cases[] = {
        { "Return", [](qrx::HeadlessBackend& b, qrx::HeadlessWindow&) { b.key(VK_RETURN); } },
        { "Escape", [](qrx::HeadlessBackend& b, qrx::HeadlessWindow&) { b.key(VK_ESCAPE); } },
        { "click on OK",
          [](qrx::HeadlessBackend& b, qrx::HeadlessWindow& box) {
              POINT ok = ButtonCentre(box);
              b.mouseDown(ok.x, ok.y, 1, &box);
              b.mouseUp(ok.x, ok.y, 1, &box);
          } },
        { "its close button",
          [](qrx::HeadlessBackend& b, qrx::HeadlessWindow& box) {
              // The request is aimed at the box, not at the owner, and must end the box like its
              // button.
              qrx::InputEvent e;
              e.kind = qrx::InputKind::CloseRequest;
              e.window = &box;
              b.inject(e);
          } },
    };
    LoggingWnd* wnd = ShowOwner();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WhenIdle({ [&] { c.answer(backend, *Box()); } });
        EXPECT_EQ(wnd->MessageBox("text", "caption", MB_OK), IDOK);
        // The step ran. Had the box ignored the answer, the next idle call would have reported a
        // failure.
        EXPECT_EQ(m_next, 1u);
        EXPECT_EQ(Box(), nullptr);
    }
}

TEST_F(MessageBoxTest, OtherKeysAndAClickBesideOrDraggedOffTheButtonLeaveItOpen)
{
    LoggingWnd* wnd = ShowOwner();
    // A step runs only if the box outlived the one before, so reaching the fourth shows that the
    // first three did not answer it.
    WhenIdle({
        [&] { backend.key('A'); },
        [&] {
            backend.mouseDown(3, 3, 1, Box());
            backend.mouseUp(3, 3, 1, Box());
        },
        [&] {
            // Pressed on the button but released at (3, 3), which must not count as a click.
            POINT ok = ButtonCentre(*Box());
            backend.mouseDown(ok.x, ok.y, 1, Box());
            backend.mouseMove(3, 3, Box());
            backend.mouseUp(3, 3, 1, Box());
        },
        [&] { backend.key(VK_ESCAPE); },
    });
    EXPECT_EQ(wnd->MessageBox("text", "caption", MB_OK), IDOK);
    EXPECT_EQ(m_next, 4u);
}

TEST_F(MessageBoxTest, TheOwnerPaintsAndGetsItsTimersButNoInputWhileItIsOpen)
{
    LoggingWnd* wnd = ShowOwner();
    qrx::HeadlessWindow* owner = backend.mainWindow();
    wnd->SetTimer(1, 100, nullptr);
    // Builds the key events by hand so that they carry the owner as their window, whatever has the
    // focus.
    auto ownerKey = [&](UINT vk) {
        // As when the machine leaves the focus with the owner: the keys are the box's all the same.
        for (qrx::InputKind kind : { qrx::InputKind::KeyDown, qrx::InputKind::KeyUp }) {
            qrx::InputEvent key;
            key.kind = kind;
            key.window = owner;
            key.key = vk;
            backend.inject(key);
        }
    };
    // The click and the B must vanish, while the exposed area is painted and the 100 ms timer
    // fires once. The Return aimed at the owner must still reach the box and end it.
    WhenIdle({
        [&] {
            backend.mouseDown(100, 100, 1, owner);
            backend.mouseUp(100, 100, 1, owner);
            ownerKey('B');
            backend.expose(owner);
        },
        [&] { backend.advance(100); },
        [&] { ownerKey(VK_RETURN); },
    });
    EXPECT_EQ(wnd->MessageBox("text", "caption", MB_OK), IDOK);
    // No ldown, keydown or keyup entry may appear, the Return that closed the box included.
    EXPECT_EQ(Events(), (std::vector<std::string> { "paint", "timer 1" }));
    // The owner has the focus back.
    PumpWaitingMessages();
    EXPECT_EQ(Events().back(), "activate 1");
}

TEST_F(MessageBoxTest, TheProgramsCloseOrQuitRequestEndsItAndGoesOn)
{
    LoggingWnd* wnd = ShowOwner();
    // Kept because the window object deletes itself when the window is destroyed, and wnd must not
    // be used after that.
    HWND hWnd = wnd->m_hWnd;
    WhenIdle({ [&] { PostQuitMessage(3); } });
    EXPECT_EQ(wnd->MessageBox("text", "caption", MB_OK), IDOK);
    MSG msg;
    // Only looks, so the quit message is still in the queue and is removed by the Drain below.
    // Left there, it could end the second box before its step ran.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT)) << "the quit request stays for the main loop";
    EXPECT_EQ(msg.wParam, WPARAM(3));
    Drain();

    qrx::HeadlessWindow* owner = backend.mainWindow();
    WhenIdle({ [&] {
        qrx::InputEvent e;
        e.kind = qrx::InputKind::CloseRequest;
        e.window = owner;
        backend.inject(e);
    } });
    EXPECT_EQ(wnd->MessageBox("text", "caption", MB_OK), IDOK);
    PumpWaitingMessages();
    EXPECT_FALSE(IsWindow(hWnd)) << "the owner got its WM_CLOSE";
}

// A window that shows a box of its own when it gets WM_USER.
class BoxOnUserWnd : public LoggingWnd {
public:
    using LoggingWnd::LoggingWnd;
    // Runs the inner box inside the handling of a message that the outer box's loop dispatched.
    // The entry is written after the inner box returns, with its result: IDOK is 1, hence "inner
    // 1".
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER) {
            Note("inner " + std::to_string(MessageBox("inner", "caption", MB_OK)));
            return 0;
        }
        return LoggingWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(MessageBoxTest, ABoxOpenedFromItsLoopIsAnsweredFirstAndTheOuterOneStaysOpen)
{
    auto* wnd = new BoxOnUserWnd(log);   // deletes itself when destroyed
    ASSERT_TRUE(wnd->Create(AfxRegisterWndClass(CS_OWNDC), "Owner", kGameStyle, kGameRect));
    wnd->ShowWindow(SW_SHOW);
    Drain();
    log.clear();
    // Both loops draw from the same list of steps. The first step posts the message that opens the
    // inner box, the second runs in the inner loop with owner, outer and inner box open, and the
    // third runs in the outer loop again.
    WhenIdle({
        [&] { wnd->PostMessage(WM_USER); },
        [&] {
            EXPECT_EQ(backend.windows().size(), 3u);
            backend.key(VK_RETURN);   // to the inner box, shown last
        },
        [&] {
            EXPECT_EQ(backend.windows().size(), 2u);
            backend.key(VK_ESCAPE);
        },
    });
    EXPECT_EQ(wnd->MessageBox("outer", "caption", MB_OK), IDOK);
    EXPECT_EQ(m_next, 3u);
    EXPECT_EQ(Events(), std::vector<std::string> { "inner 1" });
    // Created without MakeWindow, so TearDown does not know this window.
    wnd->DestroyWindow();
}

} // namespace
