#include "cli/runtime/failure_report.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(ReportFailure, WritesOneLineAfterTheProgramsName) {
  testing::internal::CaptureStderr();
  ReportFailure("No se puede leer la lista «a».");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "rectangulos-cli: No se puede leer la lista «a».\n");
}

TEST(Fail, TellsTheFailuresMessageAndGivesTheFailedStatus) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(Fail(Failure::Write("-", EBADF)), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "rectangulos-cli: No se puede escribir en la salida estándar: estaba cerrada cuando "
            "empezó la orden.\n");
}

}  // namespace
