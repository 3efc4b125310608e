#include "app/crop_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <opencv2/imgcodecs.hpp>

#include "analysis/modes.h"
#include "text/name_characters.h"
#include "text/output_messages.h"

using rectangulos::Track;

namespace {

// The bytes of the source's name a crop's name keeps, well within a file name's 255 with the
// rest of it.
constexpr size_t kMostSourceBytes = 160;

// A descriptor closed when it goes out of scope.
struct Descriptor {
  int fd;
  explicit Descriptor(int opened) : fd(opened) {}
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

// name cut to at most limit bytes, at a character's start; characters a message could not show
// (controls, those drawn as nothing) and slashes made "_".
std::string NamePart(const std::string& name, size_t limit) {
  std::string part;
  for (size_t at = 0; at < name.size();) {
    const Utf8Character c = NextCharacter(name, at);
    const bool odd = IsInvisibleOrControl(c.code_point) || name[at] == '/';
    const std::string piece = odd ? "_" : name.substr(at, c.length);
    if (part.size() + piece.size() > limit) break;
    part += piece;
    at += c.length;
  }
  return part;
}

// A hidden name nobody can guess, for the file being written; empty when no random bytes came.
std::string HiddenName() {
  unsigned char random[16];
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return "";
  std::string name = ".recorte-";
  for (const unsigned char byte : random) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    name += digits;
  }
  return name + ".png";
}

bool WriteAll(int fd, const std::vector<uchar>& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t now = write(fd, bytes.data() + written, bytes.size() - written);
    if (now < 0 && errno == EINTR) continue;
    if (now < 0) return false;
    written += static_cast<size_t>(now);
  }
  return fsync(fd) == 0;
}

// Gives the hidden file its name unless something has that name: 0, or the errno value
// (EEXIST when something has it).
int Publish(int folder, const std::string& hidden, const std::string& name) {
  if (renameat2(folder, hidden.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return errno;
  // A file system that cannot rename without replacing: a hard link is never made over a name.
  if (linkat(folder, hidden.c_str(), folder, name.c_str(), 0) != 0) return errno;
  unlinkat(folder, hidden.c_str(), 0);
  return 0;
}

// Writes bytes as a new file name in folder: 0, or the errno value.
int WriteNewFile(int folder, const std::string& name, const std::vector<uchar>& bytes) {
  const std::string hidden = HiddenName();
  if (hidden.empty()) return errno;
  int error = 0;
  {
    const Descriptor file(
        openat(folder, hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.fd < 0) return errno;
    if (!WriteAll(file.fd, bytes)) error = errno;
  }
  if (error == 0) error = Publish(folder, hidden, name);
  if (error != 0) unlinkat(folder, hidden.c_str(), 0);
  return error;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + ShownText(name);
  return text;
}

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string CropFileName(const std::string& source, long frame, std::int64_t id) {
  std::string stem = source.substr(source.rfind('/') + 1);
  if (const size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
  std::string part = NamePart(stem, kMostSourceBytes);
  if (part.empty() || part[0] == '.') part = "recorte" + part;
  return part + "_fotograma_" + std::to_string(frame) + "_objeto_" + std::to_string(id) + ".png";
}

std::optional<std::string> NoCropsReason(bool tracking, rectangulos::AnalysisMode mode,
                                         size_t stable) {
  if (!tracking) {
    return "Los recortes son de los objetos que se siguen: marque «Seguimiento» para guardarlos.";
  }
  if (analysis::RecordOf(mode).result != analysis::ResultKind::kQuadrilaterals) {
    return "Los recortes son de rectángulos: se guardan en el modo «Contornos».";
  }
  if (stable == 0) return "No hay ningún objeto estable en el fotograma: no se ha guardado nada.";
  return std::nullopt;
}

CropsSaved SaveCrops(const std::string& folder, const std::string& source, long number,
                     const cv::Mat& frame, const std::vector<Track>& tracks) {
  CropsSaved saved;
  saved.folder = folder;
  if (tracks.empty()) return saved;
  const Descriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.fd < 0) {
    saved.failure =
        CannotWriteMessage(folder + "/" + CropFileName(source, number, tracks[0].id), errno);
    return saved;
  }
  for (const Track& track : tracks) {
    const std::string name = CropFileName(source, number, track.id);
    std::vector<uchar> png;
    try {
      cv::imencode(".png", rectangulos::Crop(frame, track.corners), png);
    } catch (const std::exception&) {
      // Corners the crop cannot take (no area): nothing to write for this one.
      continue;
    }
    const int error = WriteNewFile(directory.fd, name, png);
    if (error == EEXIST) {
      saved.existing.push_back(name);
    } else if (error != 0) {
      saved.failure = CannotWriteMessage(folder + "/" + name, error);
      break;
    } else {
      saved.written.push_back(name);
    }
  }
  return saved;
}

std::string CropsSavedMessage(const CropsSaved& saved) {
  std::string text;
  const std::string where = ShownPath(saved.folder);
  if (!saved.written.empty()) {
    text = (saved.written.size() == 1 ? "Se ha guardado " : "Se han guardado ") +
           Counted(saved.written.size(), "recorte", "recortes") + " en " + where + ": " +
           Joined(saved.written) + ".";
  }
  if (!saved.existing.empty()) {
    if (!text.empty()) text += "\n";
    text += saved.existing.size() == 1
                ? "Ya había un archivo de ese nombre en " + where + ", que no se ha sustituido: "
                : "Ya había archivos de esos nombres en " + where + ", que no se han sustituido: ";
    text += Joined(saved.existing) + ".";
  }
  if (!saved.failure.empty()) text += (text.empty() ? "" : "\n") + saved.failure;
  if (text.empty()) text = "No se ha guardado ningún recorte en " + where + ".";
  return text;
}
