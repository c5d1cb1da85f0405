#pragma once
// Where the user's settings and a program's cached findings live, by the XDG base-directory rules.

#include <string>

// The folder for the settings of the named program: $XDG_CONFIG_HOME/<program> when that is an
// absolute path (a relative one is invalid by the rules and ignored), else
// <home>/.config/<program>, home being $HOME or, when HOME is unset or empty, the real user's
// home folder in the password database. Empty when there is no home at all.
std::string UserConfigFolder(const char* pszProgram);

// The folder for what the named program remembers only to be faster (nothing is lost with it):
// $XDG_CACHE_HOME/<program> when that is an absolute path, else <home>/.cache/<program>, home
// found as above. Empty when there is no home at all.
std::string UserCacheFolder(const char* pszProgram);

// Creates the folder and every missing folder above it, each with mode 0700 (less the umask), as
// the XDG rules ask for the folders a program makes for its settings and its cache; under a
// superuser each gets the owner and group of the folder it is made in. True when the folder is
// there, made now or before; false with errno saying why not (ENOTDIR where a file stands in the
// way, EACCES where a folder may not be written).
bool MakeConfigFolder(const std::string& strFolder);
