#include "video/stream_source.h"

#include "video/ffmpeg_decoder.h"
#include "video/live_source.h"

namespace {

// Why a stream that opened gave no first picture, as its decoder tells.
StreamOpenFailure FailureOf(const OpenedDecoder& decoder, const StreamWaits& waits) {
  using Kind = StreamOpenFailure::Kind;
  switch (decoder.failure) {
    case VideoOpenFailure::kNoVideoStream:
      return {Kind::kNoVideoStream};
    case VideoOpenFailure::kTooLarge:
      return {Kind::kTooLarge};
    case VideoOpenFailure::kNoMemory:
      return {Kind::kNoMemory};
    case VideoOpenFailure::kNoVideo:
    case VideoOpenFailure::kNoSuchFile:
    case VideoOpenFailure::kFolder:
    case VideoOpenFailure::kCut:
    case VideoOpenFailure::kNoPermission:
      break;
  }
  switch (decoder.stopped.kind) {
    case ReadFailure::Kind::kStreamStalled:
      return {Kind::kNoPicture, waits.read_seconds};
    case ReadFailure::Kind::kStreamClosed:
      return {Kind::kClosed};
    case ReadFailure::Kind::kNoMemory:
      return {Kind::kNoMemory};
    case ReadFailure::Kind::kDamaged:
    case ReadFailure::Kind::kCut:
      break;
  }
  return {Kind::kNotVideo};
}

}  // namespace

OpenedStream OpenStreamDirectly(std::unique_ptr<StreamInput> input) {
  // The waits the input was opened with hold for the first picture too.
  const StreamWaits waits = input->waits();
  OpenedDecoder decoder = OpenDecoder(std::move(input));
  if (!decoder.source) return {nullptr, FailureOf(decoder, waits)};
  return {std::move(decoder.source), {}};
}

OpenedStream OpenStream(const std::string& url, const StreamWaits& waits) {
  const std::optional<std::string> checked = CheckedStreamAddress(url);
  if (!checked) return {nullptr, {StreamOpenFailure::Kind::kRefusedAddress}};
  auto input = std::make_unique<StreamInput>();
  if (const std::optional<StreamOpenFailure> refused = input->Open(*checked, waits)) {
    return {nullptr, *refused};
  }
  StreamInput* const interruptible = input.get();
  OpenedStream opened = OpenStreamDirectly(std::move(input));
  // The input lives as long as the decoder, which the live source destroys only after its
  // reading thread has ended.
  opened.source =
      ReadLive(std::move(opened.source), [interruptible] { interruptible->Interrupt(); });
  return opened;
}
