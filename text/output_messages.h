// What the command tells the user when one of its outputs cannot be written, with the cause the
// system gave (an errno value) in Spanish, so that a full disk, a missing permission or a
// reader that went away read as what they are. Pure functions, any thread.
#ifndef TEXT_OUTPUT_MESSAGES_H_
#define TEXT_OUTPUT_MESSAGES_H_

#include <string>

/// "No se puede escribir el archivo «path»: <cause>." ("en la salida estándar" for path "-"; the
/// path as ShownPath shows it),
/// the cause from error, an errno value; without one for 0 or an unusual value, and for a
/// reader of standard output that stopped reading (EPIPE), which needs none.
std::string CannotWriteMessage(const std::string& path, int error);

#endif  // TEXT_OUTPUT_MESSAGES_H_
