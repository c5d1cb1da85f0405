// The window measurements of the CVirtDC module, on a frame window of the game's size.

#include "CVirtDC.h"
#include "headless_backend.h"
#include "user.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowMeasurement, OuterSizeClientSizeAndPosition)
{
    qrx::HeadlessBackend backend;
    auto* wnd = new CFrameWnd; // a frame window deletes itself when destroyed
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
    ASSERT_TRUE(wnd->Create(AfxRegisterWndClass(CS_OWNDC), "measure", style, RECT{ 20, 15, 620, 465 }));
    EXPECT_EQ(CVirtualDC::GetWindowSize(wnd), CIntSize(600, 450));
    EXPECT_EQ(CVirtualDC::GetClientSize(wnd), CIntSize(592, 405));
    EXPECT_EQ(CVirtualDC::GetWindowPosition(wnd), CIntPoint(20, 15));
    wnd->DestroyWindow();

    EXPECT_EQ(CVirtualDC::GetClientSize(nullptr), CIntSize(0, 0));
}

} // namespace
