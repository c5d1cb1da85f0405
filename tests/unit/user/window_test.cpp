// Frame windows: geometry from the outer rectangle, the own DC, painting and presentation,
// resizing refused through WM_WINDOWPOSCHANGING, destruction.

#include "user_fixture.h"

#include "resources.h"

namespace {

using WindowTest = UserTest;

TEST_F(WindowTest, ClientAreaIsTheOuterRectangleLessFrameCaptionAndMenuBar)
{
    // The outer rectangle is 600 x 450 at (20, 15) in each case, and the bar strip takes 19 rows.
    // The game frame has 4 pixels on each side and an 18 pixel caption: width 600 - 8 = 592,
    // height 450 - 4 - 18 - 4 - 19 = 405, picture at (20 + 4, 15 + 4 + 18) = (24, 37).
    struct Case {
        const char* label;
        DWORD style;
        int clientWidth;
        int clientHeight;
        POINT picture;  // where the picture (bar strip + client) lies on the screen
    } cases[] = {
        { "game frame", kGameStyle, 592, 405, { 24, 37 } },
        { "popup without frame", WS_POPUP, 600, 431, { 20, 15 } },
        { "thin border", WS_POPUP | WS_BORDER, 598, 429, { 21, 16 } },
        { "caption without sizing border", WS_POPUP | WS_CAPTION, 594, 407, { 23, 36 } },
    };
    for (const Case& c : cases) {
        LoggingWnd* wnd = MakeWindow(CS_OWNDC, c.style);
        RECT client;
        wnd->GetClientRect(&client);
        EXPECT_EQ(client.right, c.clientWidth) << c.label;
        EXPECT_EQ(client.bottom, c.clientHeight) << c.label;
        RECT outer;
        wnd->GetWindowRect(&outer);
        EXPECT_EQ(outer.left, 20) << c.label;
        EXPECT_EQ(outer.bottom, 465) << c.label;
        // The newest backend window is the one MakeWindow has just created for this case.
        qrx::HeadlessWindow* screen = backend.windows().back();
        EXPECT_EQ(screen->width(), c.clientWidth) << c.label;
        // The backend window holds the bar strip above the client area, so it is higher than the
        // client rectangle the program sees.
        EXPECT_EQ(screen->height(), c.clientHeight + qrx::HeadlessBackend::kMenuBarHeight) << c.label;
        EXPECT_EQ(screen->position().x, c.picture.x) << c.label;
        EXPECT_EQ(screen->position().y, c.picture.y) << c.label;
        EXPECT_FALSE(screen->visible()) << c.label;
        wnd->DestroyWindow();
    }
}

TEST_F(WindowTest, OwnDcIsTheSameObjectForTheWindowsLifeAndKeepsItsState)
{
    LoggingWnd* wnd = MakeWindow(CS_OWNDC);
    CDC* dc = wnd->GetDC();
    ASSERT_NE(dc, nullptr);
    // The colour serves as a mark: it must still be there when the DC is fetched again, borrowed
    // for painting and given back.
    dc->SetTextColor(RGB(1, 2, 3));
    EXPECT_EQ(wnd->GetDC(), dc);
    {
        // The inner scope ends the paint DC before the checks below, which show that its
        // destructor left the shared handle alive.
        CPaintDC paint(wnd);
        EXPECT_EQ(paint.m_hDC, dc->m_hDC);
        EXPECT_EQ(paint.GetTextColor(), RGB(1, 2, 3));
    }
    // The paint DC only borrowed it.
    EXPECT_EQ(dc->GetTextColor(), RGB(1, 2, 3));
    // SetPixel returns the colour it has set, so this shows that the DC can still be drawn on.
    EXPECT_EQ(dc->SetPixel(0, 0, RGB(9, 9, 9)), RGB(9, 9, 9));
}

TEST_F(WindowTest, WindowThatCouldNotBeMadeGivesNoDc)
{
    backend.setWindowCreationFails(true);
    CWnd wnd;
    EXPECT_FALSE(wnd.Create(AfxRegisterWndClass(CS_OWNDC), "x", kGameStyle, kGameRect, nullptr, 0));
    // A failed Create leaves the handle null, and the calls that need a window then report failure
    // by returning null or 0.
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(wnd.GetDC(), nullptr);
    EXPECT_EQ(wnd.SetTimer(1, 100, nullptr), 0u);
    EXPECT_FALSE(wnd.Create("no such class", "x", kGameStyle, kGameRect, nullptr, 0));
}

TEST_F(WindowTest, ShowingPaintsOnceAndPresentsOnlyWhatChanged)
{
    LoggingWnd* wnd = MakeWindow();
    wnd->ShowWindow(SW_SHOWNORMAL);
    qrx::HeadlessWindow* screen = backend.mainWindow();
    // A shown window reaches the screen with its first paint, bar strip (grey without a menu)
    // and client area at once, so an empty client area never flashes up.
    EXPECT_FALSE(screen->visible());
    // UpdateWindow paints at once, without the message loop, so the paint is logged before any
    // message is pumped.
    wnd->UpdateWindow();
    EXPECT_EQ(Events(), std::vector<std::string> { "paint" });
    EXPECT_EQ(PumpWaitingMessages(), 0);  // painted means valid
    ASSERT_TRUE(screen->visible());
    EXPECT_EQ(screen->presentedPixel(5, 5), RGB(192, 192, 192));

    // Forgets what the first paint presented, so that the pixels and rectangles below come from
    // the fill alone.
    screen->clearPresented();
    CDC* dc = wnd->GetDC();
    dc->FillSolidRect(10, 20, 3, 2, RGB(200, 0, 0));
    EXPECT_EQ(screen->presentedClientPixel(10, 20), RGB(0, 0, 0)) << "presented only by the message loop";
    PumpWaitingMessages();
    EXPECT_EQ(screen->presentedClientPixel(10, 20), RGB(200, 0, 0));
    // The fill is 3 wide from x = 10 and covers 10 to 12, so 13 is the first column it leaves
    // alone.
    EXPECT_EQ(screen->presentedClientPixel(13, 20), RGB(0, 0, 0));
    ASSERT_EQ(screen->presentedRects().size(), 1u);
    RECT sent = screen->presentedRects()[0];
    EXPECT_EQ(sent.left, 10);
    // Presented rectangles count from the top of the bar strip, so client rows 20 to 22 become 39
    // to 41 with a strip of 19.
    EXPECT_EQ(sent.top, 20 + qrx::HeadlessBackend::kMenuBarHeight);
    EXPECT_EQ(sent.right, 13);
    EXPECT_EQ(sent.bottom, 22 + qrx::HeadlessBackend::kMenuBarHeight);
}

// Nothing goes to a window that is not on the screen yet; it is mapped with its first paint and
// its whole picture presented once.
TEST_F(WindowTest, AShownWindowIsPresentedOnceWholeWhenPaintedAndNeverBefore)
{
    LoggingWnd* wnd = MakeWindow();
    qrx::HeadlessWindow* screen = backend.mainWindow();
    // Drawn while the window is still hidden. The pixels have to stay in its picture and come out
    // with the first presentation, not in one of their own.
    wnd->GetDC()->FillSolidRect(0, 0, 10, 10, RGB(1, 2, 3));
    wnd->ShowWindow(SW_SHOW);
    PumpWaitingMessages();   // the paint
    ASSERT_TRUE(screen->visible());
    // A single rectangle shows that the early fill was not sent separately before or after the
    // whole picture.
    ASSERT_EQ(screen->presentedRects().size(), 1u);
    const RECT sent = screen->presentedRects()[0];
    EXPECT_EQ(sent.left, 0);
    EXPECT_EQ(sent.top, 0);
    EXPECT_EQ(sent.right, screen->width());
    EXPECT_EQ(sent.bottom, screen->height());
    EXPECT_EQ(screen->presentedClientPixel(9, 9), RGB(1, 2, 3));
}

// The window manager makes the window larger (a desktop's fullscreen, a tiling layout) and then
// gives it its size back: the whole picture, bar strip included, enlarged by the largest whole
// factor that fits, centred, black around it; the mouse mapped through the same place and
// factor; the program's geometry unchanged.
TEST_F(WindowTest, AWindowMadeLargerShowsItsPictureEnlargedCentredWithInputMappedBack)
{
    LoggingWnd* wnd = MakeWindow();
    wnd->ShowWindow(SW_SHOW);
    PumpWaitingMessages();
    qrx::HeadlessWindow* screen = backend.mainWindow();
    constexpr int kBar = qrx::HeadlessBackend::kMenuBarHeight;
    const COLORREF red = RGB(200, 0, 0);
    wnd->GetDC()->FillSolidRect(100, 50, 4, 3, red);
    PumpWaitingMessages();
    // The factor is the smaller whole quotient of the two sides, and half the remainder goes to
    // the left and top. For 1920 x 1080, 1920 / 592 gives 3 and 1080 / 424 gives 2, so the factor
    // is 2 with margins (1920 - 1184) / 2 = 368 and (1080 - 848) / 2 = 116. For 1777 x 1273 at
    // factor 3 one pixel is left over each way, and its half rounds down to 0.
    struct Case {
        const char* label;
        int width, height;          // the size the window manager gives, 0 x 0: its own
        int scale, left, top;       // where the 592 x 424 picture is then
    } cases[] = {
        { "somewhat larger", 800, 600, 1, 104, 88 },
        { "fullscreen", 1920, 1080, 2, 368, 116 },
        { "fullscreen, odd margins", 1777, 1273, 3, 0, 0 },
        { "its own size again", 0, 0, 1, 0, 0 },
    };
    for (const Case& c : cases) {
        log.clear();
        screen->forceScreenSize(c.width, c.height);
        PumpWaitingMessages();
        EXPECT_EQ(Events(), std::vector<std::string> { "paint" }) << c.label << ": shown again as after an exposure";
        const qrx::PictureFit fit = screen->fit();
        EXPECT_EQ(fit.scale, c.scale) << c.label;
        EXPECT_EQ(fit.left, c.left) << c.label;
        EXPECT_EQ(fit.top, c.top) << c.label;
        const int s = c.scale;
        EXPECT_EQ(screen->screenWidth(), c.width ? c.width : 592) << c.label;
        EXPECT_EQ(screen->screenPixel(c.left + 5 * s, c.top + 5 * s), RGB(192, 192, 192)) << c.label << ": the bar";
        // Checks the corners of the enlarged block: its first pixel, its last one, and the first
        // pixel to the right of it. The block covers client columns 100 to 103 and rows 50 to 52,
        // so at factor 2 its last screen pixel is (368 + 208 - 1, 116 + 144 - 1) = (575, 259).
        EXPECT_EQ(screen->screenPixel(c.left + 100 * s, c.top + (kBar + 50) * s), red) << c.label;
        EXPECT_EQ(screen->screenPixel(c.left + 104 * s - 1, c.top + (kBar + 53) * s - 1), red) << c.label;
        EXPECT_EQ(screen->screenPixel(c.left + 104 * s, c.top + (kBar + 50) * s), RGB(0, 0, 0)) << c.label;
        // Only the first two cases have margins to look at. The others start at 0, where left - 1
        // would lie outside the screen.
        if (c.left > 0) {
            EXPECT_EQ(screen->screenPixel(c.left - 1, c.top + 5 * s), RGB(0, 0, 0)) << c.label << ": black left";
            EXPECT_EQ(screen->screenPixel(c.left + 592 * s, c.top + 5 * s), RGB(0, 0, 0)) << c.label << ": black right";
            EXPECT_EQ(screen->screenPixel(c.left + 5 * s, c.top - 1), RGB(0, 0, 0)) << c.label << ": black above";
        }
        // The last screen pixel of client point (101, 51)'s block.
        log.clear();
        // Mapping back has to round down. At factor 2 the press is at (571, 257): (571 - 368) / 2
        // = 101, and (257 - 116) / 2 = 70, less the 19 rows of the strip, gives 51.
        backend.mouseDown(c.left + 102 * s - 1, c.top + (kBar + 52) * s - 1);
        backend.mouseUp(c.left + 102 * s - 1, c.top + (kBar + 52) * s - 1);
        PumpWaitingMessages();
        const std::vector<std::string> got = Events();
        // Searched for instead of comparing the whole list, since the mouse may bring other events
        // besides the press.
        EXPECT_TRUE(std::find(got.begin(), got.end(), "ldown 101,51 keys 1") != got.end()) << c.label;
        RECT client;
        wnd->GetClientRect(&client);
        EXPECT_EQ(client.right, 592) << c.label;
        EXPECT_EQ(client.bottom, 405) << c.label;
    }
}

TEST_F(WindowTest, InvalidatingAPartPaintsThatPartOnly)
{
    LoggingWnd* wnd = MakeWindow();
    wnd->ShowWindow(SW_SHOW);
    // Showing made the whole client area invalid. Unless that is painted first, the update
    // rectangle below would be the full window.
    Drain();
    RECT part { 5, 6, 50, 60 };
    wnd->InvalidateRect(&part, FALSE);
    RECT more { 40, 50, 70, 80 };
    wnd->InvalidateRect(&more, FALSE);
    RECT update;
    ASSERT_TRUE(wnd->GetUpdateRect(&update));
    // The two parts are merged into the smallest rectangle around both: the left and top of the
    // first, the right and bottom of the second.
    EXPECT_EQ(update.left, 5);
    EXPECT_EQ(update.top, 6);
    EXPECT_EQ(update.right, 70);
    EXPECT_EQ(update.bottom, 80);
    PAINTSTRUCT ps;
    wnd->BeginPaint(&ps);
    EXPECT_EQ(ps.rcPaint.right, 70);
    wnd->EndPaint(&ps);
    // The BeginPaint and EndPaint pair makes the area valid, even though nothing was drawn between
    // them.
    EXPECT_FALSE(wnd->GetUpdateRect(&update));
}

TEST_F(WindowTest, HiddenWindowGetsNoPaintUntilShown)
{
    LoggingWnd* wnd = MakeWindow();
    // Zero messages handled: the hidden window has no paint waiting, and the one it gets comes
    // only after ShowWindow.
    EXPECT_EQ(PumpWaitingMessages(), 0);
    wnd->ShowWindow(SW_SHOW);
    PumpWaitingMessages();
    EXPECT_EQ(Events(), std::vector<std::string> { "paint" });
}

TEST_F(WindowTest, DestroyingTheFrameDeletesItAndDropsItsMessages)
{
    LoggingWnd* wnd = MakeWindow();
    // The frame deletes itself when destroyed, so the handle is kept here and wnd must not be used
    // after DestroyWindow.
    HWND hWnd = wnd->m_hWnd;
    ASSERT_TRUE(wnd->PostMessage(WM_USER, 7, 0));
    wnd->SetTimer(2, 10, nullptr);
    EXPECT_TRUE(wnd->DestroyWindow());
    // The posted message is not in the log, so it was dropped and not delivered during
    // destruction.
    EXPECT_EQ(Events(), std::vector<std::string> { "deleted" });
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandle(hWnd), nullptr);
    EXPECT_FALSE(PostMessage(hWnd, WM_USER, 0, 0));
    // Goes well past the 10 ms of the timer, which must have ended together with its window.
    backend.advance(50);
    EXPECT_EQ(PumpWaitingMessages(), 0);
}

TEST_F(WindowTest, CloseRequestDestroysAPlainFrameWindow)
{
    LoggingWnd* wnd = MakeWindow();
    HWND hWnd = wnd->m_hWnd;
    backend.closeRequest();
    // The close request only reaches the window through the message loop, where the frame's
    // default handling destroys it.
    PumpWaitingMessages();
    EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(WindowTest, IconFromResourcesReachesTheWindowInEverySize)
{
    HICON icon = LoadIcon(nullptr, "QRXIcon");
    if (!icon)
        GTEST_SKIP() << "no QRXIcon resources in this build";
    const int sizes[] = { 16, 32, 48, 64, 128 };
    for (int i = 0; i < 5; ++i) {
        const std::uint32_t* pixels = nullptr;
        EXPECT_EQ(GetIconPictureAt(icon, i, &pixels), sizes[i]);
        EXPECT_NE(pixels, nullptr);
    }
    // An index past either end gives size 0, and the pixel pointer may be null when only the size
    // is wanted.
    EXPECT_EQ(GetIconPictureAt(icon, 5, nullptr), 0);
    EXPECT_EQ(GetIconPictureAt(icon, -1, nullptr), 0);
    LoggingWnd* wnd = MakeWindow();
    EXPECT_EQ(wnd->SetIcon(icon, TRUE), nullptr);
    // Held by reference, so the later checks see what the backend window has been given since.
    const auto& offered = backend.mainWindow()->icon();
    // Not before the window is on the screen: the icon does not hold up its first picture.
    EXPECT_TRUE(offered.empty());
    wnd->ShowWindow(SW_SHOW);
    EXPECT_TRUE(offered.empty()) << "shown but not painted: not mapped yet";
    wnd->UpdateWindow();
    PumpWaitingMessages();
    ASSERT_TRUE(backend.mainWindow()->visible());
    ASSERT_EQ(offered.size(), 5u);
    for (std::size_t i = 0; i < offered.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        const std::uint32_t* pixels = nullptr;
        ASSERT_EQ(GetIconPictureAt(icon, int(i), &pixels), offered[i].size);
        // The picture holds size x size pixels, 256 for the smallest, and must arrive unchanged.
        EXPECT_EQ(offered[i].pixels, std::vector<std::uint32_t>(pixels, pixels + sizes[i] * sizes[i]));
    }
    // A window on the screen gets a new icon at once.
    EXPECT_EQ(wnd->SetIcon(nullptr, TRUE), icon);
    EXPECT_EQ(wnd->SetIcon(icon, FALSE), nullptr);
    EXPECT_EQ(offered.size(), 5u);
    // The window goes first, so that no window still refers to the icon when it is destroyed.
    wnd->DestroyWindow();
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(GetIconPictureAt(icon, 0, nullptr), 0) << "a destroyed icon";
}

TEST_F(WindowTest, IconsThatDoNotExistAreNull)
{
    EXPECT_EQ(LoadIcon(nullptr, "NoSuchIcon"), nullptr);
    // One 24-bit picture under the plain name serves both sizes.
    std::vector<unsigned char> bmp(14 + 40 + 2 * 2 * 4, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        // Writes the lowest byte first, as the bitmap format demands, whatever the byte order of
        // the machine.
        for (int i = 0; i < 4; ++i)
            bmp[at + std::size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, std::uint32_t(bmp.size()));
    // The pixels start right after both headers, at 14 + 40 = 54.
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    // A positive height means that the rows are stored from the bottom up, so the first stored
    // pixel is the bottom-left one.
    put32(22, 2);
    bmp[26] = 1;
    bmp[28] = 24;
    bmp[54] = 255;  // bottom-left pixel blue
    RegisterResource("ICON", "TinyIcon", bmp.data(), bmp.size());
    HICON icon = LoadIcon(nullptr, "TinyIcon");
    ASSERT_NE(icon, nullptr);
    const std::uint32_t* pixels = nullptr;
    EXPECT_EQ(GetIconPictureAt(icon, 0, &pixels), 2);
    EXPECT_EQ(GetIconPictureAt(icon, 1, nullptr), 0);
    // The icon's rows run from the top down, so the bottom-left pixel of a 2 x 2 picture is at 1 *
    // 2 + 0 = 2.
    EXPECT_EQ(pixels[2], RGB(0, 0, 255));
    DestroyIcon(icon);
    // Takes the test's icon out of the registered resources again, so that later tests do not find
    // it.
    ClearRegisteredResources();
}

TEST_F(WindowTest, MouseArrivesInClientCoordinatesAndTheBarStripIsNotClient)
{
    MakeWindow()->ShowWindow(SW_SHOW);
    Drain();
    backend.mouseMoveClient(10, 20);
    // mouseDown counts from the top of the bar strip, unlike the client variants around it, so y =
    // 5 lies within the 19 rows of the strip.
    backend.mouseDown(30, 5);  // on the bar strip: no menu there, nothing happens
    // Client row 0 is the first row below the strip, the nearest one that still has to count as
    // client area.
    backend.clickClient(40, 0);
    PumpWaitingMessages();
    EXPECT_EQ(Events(), (std::vector<std::string> { "move 10,20", "ldown 40,0 keys 1" }));
}

TEST_F(WindowTest, FocusChangesArriveAsActivation)
{
    MakeWindow()->ShowWindow(SW_SHOW);
    Drain();
    // Gaining and losing focus are both raised before pumping, so the two must arrive separately
    // and in order, not cancel out.
    backend.focus(true);
    backend.focus(false);
    PumpWaitingMessages();
    EXPECT_EQ(Events(), (std::vector<std::string> { "activate 1", "activate 0" }));
}

TEST_F(WindowTest, MessageBoxIsRecordedAndAnswered)
{
    LoggingWnd* wnd = MakeWindow();
    EXPECT_EQ(wnd->MessageBox("Text !", "About", MB_OK), IDOK);
    // The box returns at once with the answer set here. The call before it had none set and got
    // IDOK.
    backend.setMessageBoxAnswer(IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Sure?", "Q", MB_YESNO), IDNO);
    auto boxes = backend.messageBoxes();
    // Both boxes are recorded, oldest first, including the one that has no owner window.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Text !");
    EXPECT_EQ(boxes[0].caption, "About");
    EXPECT_EQ(boxes[1].type, MB_YESNO);
}

} // namespace
