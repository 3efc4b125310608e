#include "cli/program/run_settings_of.h"

#include "cli/program/camera_options.h"

RunSettings RunSettingsOf(const CliOptions& options) {
  RunSettings settings;
  settings.mode = options.mode;
  settings.threshold = options.threshold;
  settings.region = options.region;
  settings.filters = options.filters;
  settings.tracking = options.tracking;
  settings.max_frames = options.max_frames;
  settings.crops = options.crops;
  settings.outputs = {options.json, options.annotated_video, options.edges_video};
  settings.camera = options.camera;
  settings.camera_request = CameraRequestOf(options);
  settings.input = options.input;
  settings.inputs = options.inputs;
  settings.list = options.list;
  settings.directory = options.directory;
  settings.videos = options.videos;
  settings.workers = options.workers;
  settings.pending = options.pending;
  settings.report = options.report;
  return settings;
}
