#include "text/output_messages.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(CannotWriteMessage, NamesTheOutputAndTheCauseTheSystemGave) {
  const struct {
    const char* path;
    int error;
    const char* message;
  } cases[] = {
      {"a.avi", ENOSPC, "No se puede escribir el archivo «a.avi»: no queda espacio en el disco."},
      {"a.avi", EACCES, "No se puede escribir el archivo «a.avi»: no hay permiso para escribirlo."},
      {"a.avi", EFBIG,
       "No se puede escribir el archivo «a.avi»: pasaría del tamaño máximo de archivo permitido."},
      {"a.avi", ENOMEM, "No se puede escribir el archivo «a.avi»: no hay memoria suficiente."},
      {"a.avi", 0, "No se puede escribir el archivo «a.avi»."},
      {"a.avi", ENOTSUP, "No se puede escribir el archivo «a.avi»."},
      {"-", EPIPE, "No se puede escribir en la salida estándar."},
      {"-", EBADF,
       "No se puede escribir en la salida estándar: estaba cerrada cuando empezó la orden."},
  };
  for (const auto& c : cases) EXPECT_EQ(CannotWriteMessage(c.path, c.error), c.message);
}

}  // namespace
