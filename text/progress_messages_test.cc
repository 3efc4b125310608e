#include "text/progress_messages.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressLine, TellsFramesOfTheTotalWhenKnownAndTheRateWithADecimalComma) {
  EXPECT_EQ(ProgressLine(120, 1500, 2.5), "120 de 1500 fotogramas, 48,0 fotogramas/s");
  EXPECT_EQ(ProgressLine(120, 0, 2.5), "120 fotogramas, 48,0 fotogramas/s");
  EXPECT_EQ(ProgressLine(0, 0, 0), "0 fotogramas, 0,0 fotogramas/s");
  EXPECT_EQ(ProgressLine(1, 0, 0.5), "1 fotograma, 2,0 fotogramas/s");
  EXPECT_EQ(ProgressLine(1, 1, 0.5), "1 de 1 fotograma, 2,0 fotogramas/s");
}

TEST(SummaryLine, TellsFramesSecondsAndRate) {
  EXPECT_EQ(SummaryLine(1500, 33.25), "1500 fotogramas en 33,3 s (45,1 fotogramas/s)");
  EXPECT_EQ(SummaryLine(0, 0), "0 fotogramas en 0,0 s (0,0 fotogramas/s)");
  EXPECT_EQ(SummaryLine(1, 0.5), "1 fotograma en 0,5 s (2,0 fotogramas/s)");
}

TEST(SummaryLine, CountsTheDamagedFramesSkipped) {
  EXPECT_EQ(SummaryLine(58, 2, 1),
            "58 fotogramas en 2,0 s (29,0 fotogramas/s); 1 fotograma dañado omitido");
  EXPECT_EQ(SummaryLine(58, 2, 3),
            "58 fotogramas en 2,0 s (29,0 fotogramas/s); 3 fotogramas dañados omitidos");
}

TEST(PassedOverText, CountsAStreamsDroppedFramesAndTheFilesThatAreNoImage) {
  EXPECT_EQ(PassedOverText(0, 0), "");
  EXPECT_EQ(PassedOverText(1, 0), "; 1 fotograma de la transmisión saltado");
  EXPECT_EQ(PassedOverText(12, 0), "; 12 fotogramas de la transmisión saltados");
  EXPECT_EQ(PassedOverText(0, 1), "; 1 archivo que no es una imagen omitido");
  EXPECT_EQ(PassedOverText(2, 3),
            "; 2 fotogramas de la transmisión saltados; 3 archivos que no son imágenes omitidos");
}

TEST(TimeLeft, RoundsToWhatAReaderNeeds) {
  const std::pair<double, const char*> cases[] = {{0, "0 s"},
                                                  {-3, "0 s"},
                                                  {44.6, "45 s"},
                                                  {59.4, "59 s"},
                                                  {130, "2 min 10 s"},
                                                  {3599, "59 min 59 s"},
                                                  {3600 + 300, "1 h 05 min"},
                                                  {36000, "10 h 00 min"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(TimeLeft(seconds), text) << seconds;
}

TEST(BatchProgressLine, TellsFilesRateAndTimeLeftWithADecimalComma) {
  EXPECT_EQ(BatchProgressLine(3, 12, 45.24, 130.0),
            "3 de 12 archivos · 45,2 fotogramas/s · quedan 2 min 10 s");
  EXPECT_EQ(BatchProgressLine(0, 2, 0, std::nullopt), "0 de 2 archivos · 0,0 fotogramas/s");
}

TEST(InputDoneText, TellsTheFramesAndWhetherTheInputWasInterrupted) {
  EXPECT_EQ(InputDoneText(false, 3, 1.5, 0), "3 fotogramas en 1,5 s (2,0 fotogramas/s)");
  EXPECT_EQ(InputDoneText(true, 1, 0.5, 1),
            "interrumpido tras 1 fotograma en 0,5 s (2,0 fotogramas/s); 1 fotograma dañado "
            "omitido");
}

TEST(TotalLine, TellsTheInputsDoneAndSaysWhenInterrupted) {
  EXPECT_EQ(TotalLine(false, 3, 4, 1, "x"), "Total: 3 de 4 archivos hechos (1 ya lo estaban); x");
  EXPECT_EQ(TotalLine(true, 0, 2, 0, "x"),
            "Interrumpido. Total: 0 de 2 archivos hechos (0 ya lo estaban); x");
  EXPECT_EQ(NotDoneHeading(2), "No se pudieron hacer 2:");
  EXPECT_EQ(ListInterruptedMessage("l\n"), "Interrumpido al leer la lista «l?»; no se hizo nada.");
}

TEST(StandingLine, CountsTheInputsDoneFailedAndPendingInTheirNumber) {
  EXPECT_EQ(StandingLine(3, 5, 1, 1), "3 de 5 archivos hechos, 1 fallido, 1 pendiente");
  EXPECT_EQ(StandingLine(0, 4, 2, 2), "0 de 4 archivos hechos, 2 fallidos, 2 pendientes");
  EXPECT_EQ(StandingLine(1, 1, 0, 0), "1 de 1 archivos hechos, 0 fallidos, 0 pendientes");
  EXPECT_EQ(FailedHeading(2), "Fallaron 2:");
}

}  // namespace
