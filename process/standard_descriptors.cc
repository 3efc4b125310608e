#include "process/standard_descriptors.h"

#include <fcntl.h>

void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    // open takes the lowest free number: this one, as those below it are open by now.
    open("/dev/null", O_RDONLY);
  }
}
