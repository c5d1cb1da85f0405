/*
 * Looks up one settings entry and passes its text, or null when absent, to the scale parser.
 */
#include "display_setting.h"

#include "Config.h"
#include "display_scale.h"

int ReadDisplayScaleSetting(const char* pszPath)
{
    Config config(pszPath);
    config.SetSection("Display");
    const RefString* pValue = config.GetValue("Scale");
    return qrx::ParseDisplayScale(pValue != nullptr ? pValue->GetString() : nullptr);
}
