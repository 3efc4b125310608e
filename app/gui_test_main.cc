// Entry of the app tests: one QApplication for every test, headless unless the environment
// names a platform, and its configuration (the file dialog's history) kept in a temporary
// folder instead of the user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const QTemporaryDir configuration;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuration.path()));
  QApplication application(argc, argv);
  // A test that closes its last window must not end the modal loops of the tests after it.
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
