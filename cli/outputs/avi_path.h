// Which paths the command writes its videos to. Pure function, any thread.
#ifndef CLI_OUTPUTS_AVI_PATH_H_
#define CLI_OUTPUTS_AVI_PATH_H_

#include <string>

/// True when path ends in ".avi", the only files the command writes videos to.
bool IsAviPath(const std::string& path);

#endif  // CLI_OUTPUTS_AVI_PATH_H_
