// A name the panel did not choose (a file's path, an argument on its command line) as it may be
// shown to the user, in a message box or on a terminal. Its characters could otherwise break the
// message around it: a line break, a terminal's control sequence, or a bidirectional control
// that shows "«oiv.exe»" for "«\u202Eexe.avi»". The one place the panel masks names, so that it
// can call the command's masking (cli/name_characters) once that is where the panel may use it.
// Pure function; any thread.
#ifndef APP_SHOWN_NAME_H_
#define APP_SHOWN_NAME_H_

#include <string>

/// name (bytes, read as UTF-8) in UTF-8, each control, format (bidirectional controls,
/// zero-width characters) and line or paragraph separator character shown as "?", and each byte
/// that is no UTF-8 as U+FFFD.
std::string ShownName(const std::string& name);

#endif  // APP_SHOWN_NAME_H_
