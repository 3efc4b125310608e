// The JSON Schema of a line of rectangulos-cli's JSON, made from the fields' table
// (json_lines.h) and the modes' records, as the build writes it (linea.schema.json, installed
// with the command). Pure function, any thread.
#ifndef CLI_OUTPUTS_LINE_SCHEMA_H_
#define CLI_OUTPUTS_LINE_SCHEMA_H_

#include <string>

/// The schema (JSON Schema 2020-12) as the text of a file, with its last newline.
std::string LineSchema();

#endif  // CLI_OUTPUTS_LINE_SCHEMA_H_
