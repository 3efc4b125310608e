// The settings file on disk (settings/shared_settings.h): read within a bound, written whole or
// not at all, never through a link someone put in its place. Any thread; one call a file.
#ifndef SETTINGS_SETTINGS_FILE_H_
#define SETTINGS_SETTINGS_FILE_H_

#include <optional>
#include <string>

#include "settings/shared_settings.h"

/// The largest settings file read, in bytes: a few hundred are written.
inline constexpr size_t kMaxSettingsBytes = 64 * 1024;

/// Reads the settings file at path: a regular file of at most kMaxSettingsBytes (a named pipe
/// or a device is refused without waiting on it).
SettingsRead ReadSettingsFile(const std::string& path);

/// Writes settings to path whole or not at all: into a new file of an unguessable name in the
/// same folder, then renamed over path (a link there is replaced, never followed). Nothing, or
/// what went wrong, as text/output_messages.h tells it.
std::optional<std::string> WriteSettingsFile(const std::string& path,
                                             const SharedSettings& settings);

#endif  // SETTINGS_SETTINGS_FILE_H_
