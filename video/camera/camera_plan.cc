#include "video/camera/camera_plan.h"

namespace {

bool Refuse(CameraFailure::Kind kind, CameraPlan& plan, CameraFailure& failure) {
  failure.kind = kind;
  plan.node.reset();
  return false;
}

// The plan for the node numbered number, asked for mode.
bool PlanNode(int number, const std::optional<CameraMode>& mode, CameraSystem& system,
              CameraPlan& plan, CameraFailure& failure) {
  failure = {};
  failure.path = system.NodePath(number);
  plan.node = system.OpenNode(number, failure.node);
  if (!plan.node) return Refuse(CameraFailure::Kind::kNode, plan, failure);
  if (!DescribeDevice(*plan.node, failure.path, plan.device, failure.error)) {
    return Refuse(CameraFailure::Kind::kNotAnswering, plan, failure);
  }
  if (!plan.device.captures) {
    failure.device = plan.device;
    return Refuse(CameraFailure::Kind::kNoCapture, plan, failure);
  }
  plan.chosen.reset();
  if (!mode) return true;
  plan.chosen = ChooseMode(plan.device, *mode);
  if (plan.chosen) return true;
  failure.mode = *mode;
  failure.device = plan.device;
  return Refuse(CameraFailure::Kind::kSizeNotOffered, plan, failure);
}

}  // namespace

bool PlanCamera(const CameraRequest& request, CameraSystem& system, CameraPlan& plan,
                CameraFailure& failure) {
  if (request.device) return PlanNode(*request.device, request.mode, system, plan, failure);
  std::optional<CameraFailure> first_camera;
  for (const int number : system.NodeNumbers()) {
    CameraFailure why;
    if (PlanNode(number, request.mode, system, plan, why)) return true;
    if (why.kind == CameraFailure::Kind::kSizeNotOffered && !first_camera) first_camera = why;
  }
  failure = first_camera.value_or(CameraFailure{});
  return false;
}
