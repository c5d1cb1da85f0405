// CJoystick on the real joystick service of the SDL backend, with an SDL virtual joystick: the
// ranges it reads from the device give the same thousandths as on the fake device.

#include "joystick.h"
#include "sdl_backend.h"
#include "sdl_virtual_joystick.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(JoystickOnSdl, VirtualJoystickReadsInThousandths)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto backend = qrx::SdlBackend::Create();
    ASSERT_NE(backend, nullptr);
    qrx::InstallBackend(backend.get());
    const int index = qrx::AttachVirtualJoystick();
    ASSERT_EQ(index, 0);
    {
        CJoystick joystick(0);
        ASSERT_TRUE(joystick.IsValid());
        struct Case {
            int x, y;       // SDL's values
            int expectedX, expectedY;
        };
        // SDL's -32768 .. 32767 is the service's raw 0 .. 65535.
        const Case cases[] = {{-1, -1, 0, 0}, {-32768, 32767, -999, 1000}, {32767, -32768, 1000, -999},
                              {-16384, 16384, -499, 500}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
            ASSERT_TRUE(qrx::SetVirtualJoystickAxis(index, 0, c.x));
            ASSERT_TRUE(qrx::SetVirtualJoystickAxis(index, 1, c.y));
            EXPECT_EQ(joystick.GetPosition(), CIntPoint(c.expectedX, c.expectedY));
        }
        ASSERT_TRUE(qrx::SetVirtualJoystickButton(index, 0, true));
        ASSERT_TRUE(qrx::SetVirtualJoystickButton(index, 1, true));
        EXPECT_TRUE(joystick.IsButtonDown(JOY_BUTTON1 | JOY_BUTTON2));
        ASSERT_TRUE(qrx::SetVirtualJoystickButton(index, 1, false));
        EXPECT_TRUE(joystick.IsButtonDown(JOY_BUTTON1));
        EXPECT_FALSE(joystick.IsButtonDown(JOY_BUTTON1 | JOY_BUTTON2));
    }
    qrx::DetachVirtualJoystick(index);
    qrx::InstallBackend(nullptr);
}

} // namespace
