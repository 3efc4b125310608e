#include "analysis/runtime/stop_request.h"

#include <atomic>

namespace analysis {
namespace {

std::atomic<bool (*)()> stop_question{nullptr};

}  // namespace

const char* AnalysisStopped::what() const noexcept { return "the analysis was asked to stop"; }

void StopAnalysesWhen(bool (*asked)()) { stop_question.store(asked); }

bool StopAsked() {
  bool (*const asked)() = stop_question.load(std::memory_order_relaxed);
  return asked != nullptr && asked();
}

void EndIfStopAsked() {
  if (StopAsked()) throw AnalysisStopped();
}

}  // namespace analysis
