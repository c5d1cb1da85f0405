#pragma once
// What the settings file says about the display, read by the program before it makes its window.

// The display scale that the settings file at pszPath asks for: entry Scale of section Display as
// ParseDisplayScale (display_scale.h) reads it; automatic when the file or the entry is missing.
// The file is only read, never written.
int ReadDisplayScaleSetting(const char* pszPath);
