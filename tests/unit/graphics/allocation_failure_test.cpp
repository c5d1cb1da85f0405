// A surface whose own bitmap object cannot be allocated ends the program with the report that
// names the CVirtDC module and the line of that allocation.

#include "CVirtDC.h"

#include "failing_new.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VirtualDCDeathTest, FailedBitmapObjectNamesModuleAndLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            // A first surface leaves a context and a bitmap record for reuse, so the next
            // surface's first allocation is its CBitmapEx.
            { CVirtualDC dcWarm(nullptr, CIntSize(2, 2)); }
            FailNothrowNew(1);
            CVirtualDC dc(nullptr, CIntSize(2, 2));
        },
        "Not enough memory to create object !, file CVirtDC.cpp, line "
            + std::to_string(SourceLineOf("source/graphics/CVirtDC.cpp", "m_pBitmap = QRX_NEW(CBitmapEx);")));
}

} // namespace
