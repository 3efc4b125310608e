// How a program ends the analyses under way early: the command, interrupted, must end within a
// second, and a frame may take longer than that to analyse. The long loops of every mode ask
// StopAsked() every few milliseconds and, once it says yes, leave their work and end the frame by
// throwing AnalysisStopped. An internal hook, not part of the library's API: the command sets it;
// the library, the panel and the Python module never do, so their analyses always run to the end.
// Process-wide; StopAnalysesWhen from any thread before the analyses it is to stop, the rest from
// any thread.
#ifndef ANALYSIS_RUNTIME_STOP_REQUEST_H_
#define ANALYSIS_RUNTIME_STOP_REQUEST_H_

#include <exception>

namespace analysis {

/// Thrown by an analysis that ended early because its program asked it to stop.
class AnalysisStopped : public std::exception {
 public:
  const char* what() const noexcept override;
};

/// Makes asked (a function any thread may call at any time, such as one that reads a flag a
/// signal handler sets) the question the analyses ask; null, as at the start, asks nothing.
void StopAnalysesWhen(bool (*asked)());

/// Whether the program asks the analyses under way to end.
bool StopAsked();

/// Throws AnalysisStopped when StopAsked().
void EndIfStopAsked();

}  // namespace analysis

#endif  // ANALYSIS_RUNTIME_STOP_REQUEST_H_
