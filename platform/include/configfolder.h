#pragma once
// Where the user's settings live, by the XDG base-directory rules.

#include <string>

// The folder for the settings of the named program: $XDG_CONFIG_HOME/<program> when that is an
// absolute path (a relative one is invalid by the rules and ignored), else
// <home>/.config/<program>, home being $HOME or, when HOME is unset or empty, the real user's
// home folder in the password database. Empty when there is no home at all.
std::string UserConfigFolder(const char* pszProgram);
