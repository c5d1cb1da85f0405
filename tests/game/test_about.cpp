// The About box names the version that the build, the package and the AppStream release carry.

#include "gamefixture.h"

using AboutTest = GameTest;

TEST_F(AboutTest, FirstLineNamesTheProgramAndItsPackagedVersion)
{
    m_pSession->Command(ID_HELP_ABOUT);
    std::vector<std::string> aBoxes = m_pSession->TakeMessageBoxes();
    ASSERT_EQ(aBoxes.size(), 1u);
    const std::string strFirst = aBoxes[0].substr(0, aBoxes[0].find('\n'));
    EXPECT_EQ(strFirst, "Velmor's Quarrix v" QRX_VERSION " (Linux)");
}
