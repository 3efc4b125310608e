// What the command tells of how far a run has got and how it ended: the progress and summary
// lines of a run over one input, and those of a run over many (--directorio). Pure functions,
// any thread.
#ifndef TEXT_PROGRESS_MESSAGES_H_
#define TEXT_PROGRESS_MESSAGES_H_

#include <cstddef>
#include <optional>
#include <string>

/// "120 de 1500 fotogramas, 45,2 fotogramas/s" (without "de N" when total is 0, unknown;
/// "1 fotograma, …" for one).
std::string ProgressLine(long done, long total, double seconds);

/// "1500 fotogramas en 33,2 s (45,2 fotogramas/s)" ("1 fotograma en …" for one), followed by
/// "; 2 fotogramas dañados omitidos" when the source skipped any.
std::string SummaryLine(long frames, double seconds, long skipped = 0);

/// What follows the summary when a source passed frames or files over: "; 12 fotogramas de la
/// transmisión saltados" (those that came while the analysis was busy) and "; 3 archivos que no
/// son imágenes omitidos"; empty when it passed none.
std::string PassedOverText(long dropped, long other_files);

/// Put before the summary of a run over one input that was interrupted.
inline constexpr const char* kInterruptedNote = "Interrumpido: ";

/// "2 min 10 s", "45 s", "1 h 05 min": a time left, rounded to what a reader needs.
std::string TimeLeft(double seconds);

/// "3 de 12 archivos · 45,2 fotogramas/s · quedan 2 min 10 s" (without the time left when it
/// is not known yet).
std::string BatchProgressLine(long files_done, long files_total, double frames_per_second,
                              std::optional<double> seconds_left);

/// What became of one input of a run over many, after its path: done before, interrupted
/// after frames (as SummaryLine), or done.
inline constexpr const char* kDoneBeforeText = "ya estaba hecho, se salta";
std::string InputDoneText(bool interrupted, long frames, double seconds, long skipped);

/// "Interrumpido al leer la lista «l.txt»; no se hizo nada."
std::string ListInterruptedMessage(const std::string& path);

/// Told when --pendientes or --informe is interrupted while it checks which inputs are done.
inline constexpr const char* kCheckInterruptedMessage =
    "Interrumpido al mirar qué entradas están hechas; no se escribió nada.";

/// "Total: 3 de 4 archivos hechos (1 ya lo estaban); <SummaryLine>", after "Interrumpido. "
/// when interrupted.
std::string TotalLine(bool interrupted, long done, size_t inputs, long before,
                      const std::string& summary);

/// "No se pudieron hacer 2:", before the lines of the inputs not done.
std::string NotDoneHeading(size_t count);

/// "3 de 5 archivos hechos, 1 fallido, 1 pendiente": where the inputs of a run over many stand
/// in its directory (--informe).
std::string StandingLine(long done, size_t inputs, long failed, long pending);

/// "Fallaron 2:", before the lines of the inputs whose last run failed, each with its reason.
std::string FailedHeading(size_t count);

#endif  // TEXT_PROGRESS_MESSAGES_H_
