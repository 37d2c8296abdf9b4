// The application object's few facts the core layers read: its title (the caption of
// message boxes) and the executable's path.
#pragma once
#include <string>

// "Tavrion" once the program has started; empty before.
std::string& ApplicationTitle();

// The application's help file name, "Tavrion.chm" once the program has started (a bare
// name: the help file copy lives in the temporary folder); empty before.
std::string& ApplicationHelpFile();

// The running executable's full path (from /proc/self/exe); tests may override it.
std::string ApplicationExePath();
void SetApplicationExePath(const std::string& path);  // "" restores the real path

// The value of an environment variable; `found` tells whether it is defined.
std::string GetEnvironmentVariable(const std::string& name, bool& found);

// How long the process has run, in milliseconds, from its start as the system recorded it
// (in clock ticks, so to about 10 ms); 0 when that cannot be read.
long long ProcessRunningMs();
