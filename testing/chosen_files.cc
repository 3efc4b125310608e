#include "testing/chosen_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>

namespace {

const cv::Scalar kRed(0, 0, 255), kBlue(255, 0, 0), kGrey(128, 128, 128);
const cv::Size kSmall(32, 24);

std::vector<cv::Mat> Frames(int count, cv::Size size, cv::Scalar colour = kRed) {
  return std::vector<cv::Mat>(count, SolidFrame(size, colour));
}

std::vector<cv::Size> Sizes(int count, cv::Size size) { return std::vector<cv::Size>(count, size); }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void WriteBrokenFiles(const TemporaryDirectory& dir) {
  std::ofstream(dir / "texto.avi") << "esto no es un vídeo\n";
  std::ofstream(dir / "vacio.avi");
  cv::imwrite(dir / "imagen.png", SolidFrame(kSmall, kRed));
  std::filesystem::rename(dir / "imagen.png", dir / "imagen png.avi");
  WriteUncompressedAvi(dir / "entero.avi", Frames(6, kSmall), true);
  const std::string whole = ReadBytes(dir / "entero.avi");
  WriteBytes(dir / "cortado.avi", whole.substr(0, whole.size() / 2));
  WriteBytes(dir / "solo cabecera.avi", whole.substr(0, whole.find("movi") - 8));
  std::filesystem::create_directory(dir / "carpeta.avi");
  mkfifo((dir / "tubería.avi").c_str(), 0600);
}

// A JPEG of the frame whose header declares another size.
std::string JpegDeclaring(const cv::Mat& frame, int width, int height) {
  std::string jpeg = JpegBytes(frame);
  const size_t sof = jpeg.find("\xFF\xC0");
  jpeg[sof + 5] = char(height >> 8), jpeg[sof + 6] = char(height & 255);
  jpeg[sof + 7] = char(width >> 8), jpeg[sof + 8] = char(width & 255);
  return jpeg;
}

// Files whose header promises a video that their frames do not hold.
void WriteFramelessFiles(const TemporaryDirectory& dir) {
  const std::string jpeg = JpegBytes(SolidFrame(kSmall, kRed));
  cv::RNG random(7);
  std::string garbage(3000, '\0');
  for (char& byte : garbage) byte = char(random.uniform(0, 256));
  WriteCodedAvi(dir / "cabecera y basura.avi", kSmall, "MJPG",
                {garbage.substr(0, 1000), garbage.substr(1000, 1000), garbage.substr(2000)});
  WriteCodedAvi(dir / "jpeg vacíos.avi", kSmall, "MJPG",
                {"", "\xFF\xD8", std::string("\xFF\xD8\xFF\xD9"), jpeg.substr(0, 20)});
  WriteCodedAvi(dir / "jpeg de tamaño cero.avi", kSmall, "MJPG",
                {JpegDeclaring(SolidFrame(kSmall, kRed), 0, 0)});
  WriteCodedAvi(dir / "h264 sobre jpeg.avi", kSmall, "H264", {jpeg, jpeg});
}

// A decompression bomb: a few hundred bytes declaring 16000 × 16000 pixels, alone or between
// two ordinary frames.
void WriteBombs(const TemporaryDirectory& dir) {
  const cv::Mat frame = SolidFrame(kSmall, kRed);
  const std::string bomb = JpegDeclaring(frame, 16000, 16000);
  WriteCodedAvi(dir / "bomba.avi", kSmall, "MJPG", {bomb});
  WriteCodedAvi(dir / "bomba en medio.avi", kSmall, "MJPG",
                {JpegBytes(frame), bomb, JpegBytes(frame)});
}

// Texts naming other files, saved as videos: a playlist, a manifest, a concatenation script
// (one of them naming standard input), and a playlist hidden in a video's subtitle stream.
void WriteFilesNamingOthers(const TemporaryDirectory& dir) {
  const std::string playlist =
      "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nentero.avi\n#EXT-X-ENDLIST\n";
  WriteBytes(dir / "lista hls.avi", playlist);
  WriteBytes(dir / "guion ffconcat.avi", "ffconcat version 1.0\nfile entero.avi\n");
  WriteBytes(dir / "guion entrada estándar.avi", "ffconcat version 1.0\nfile 0\n");
  WriteBytes(dir / "manifiesto dash.avi",
             "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" "
             "type=\"static\" mediaPresentationDuration=\"PT1S\" minBufferTime=\"PT1S\">"
             "<Period><AdaptationSet><Representation id=\"1\" bandwidth=\"1\">"
             "<BaseURL>entero.avi</BaseURL></Representation></AdaptationSet></Period></MPD>\n");
  WriteAviWithSubtitleFile(dir / "subtítulos con lista.avi", Frames(2, kSmall), playlist);
}

void WriteOddVideos(const TemporaryDirectory& dir) {
  WriteUncompressedAvi(dir / "1x1.avi", Frames(2, cv::Size(1, 1)), true);
  WriteUncompressedAvi(dir / "1x480.avi", Frames(2, cv::Size(1, 480)), true);
  WriteJpegAvi(dir / "gris.avi",
               {cv::Mat(kSmall, CV_8UC1, kGrey), cv::Mat(kSmall, CV_8UC1, kGrey)});
  std::vector<cv::Mat> resized = Frames(2, kSmall);
  for (const cv::Mat& frame : Frames(2, cv::Size(48, 40))) resized.push_back(frame);
  WriteJpegAvi(dir / "cambia de tamaño.avi", resized);
  WriteJpegAvi(dir / "4k.avi", Frames(1, cv::Size(3840, 2160)));
  // Sizes whose rows FFmpeg's converter writes past.
  WriteJpegAvi(dir / "200x150.avi", Frames(2, cv::Size(200, 150)));
  WriteJpegAvi(dir / "90x60.avi", Frames(2, cv::Size(90, 60)));
  WriteJpegAvi(dir / "1x480 jpeg.avi", Frames(2, cv::Size(1, 480)));
}

void WriteOddlyNamedVideos(const TemporaryDirectory& dir) {
  for (const char* name : {"con espacios.avi", "acentos ñ á é.avi", "clip%02d.avi", "a:b.avi",
                           "tcp:127.0.0.1:9.avi", "videotestsrc ! appsink"}) {
    WriteUncompressedAvi(dir / name, Frames(2, kSmall), true);
  }
  // Numbered neighbours that an image-sequence reading of "%02d" would play instead.
  for (const char* name : {"clip00.avi", "clip01.avi", "clip00.png"}) {
    WriteUncompressedAvi(dir / name, Frames(2, kSmall, kBlue), true);
  }
  std::filesystem::create_directory(dir / "solo");
  WriteUncompressedAvi(dir / "solo/clip%02d.avi", Frames(2, kSmall), true);
}

}  // namespace

std::vector<ChosenFile> WriteChosenFiles(const TemporaryDirectory& dir) {
  WriteBrokenFiles(dir);
  WriteFramelessFiles(dir);
  WriteBombs(dir);
  WriteFilesNamingOthers(dir);
  WriteOddVideos(dir);
  WriteOddlyNamedVideos(dir);
  std::vector<cv::Size> resized = Sizes(2, kSmall);
  resized.insert(resized.end(), {cv::Size(48, 40), cv::Size(48, 40)});
  const std::vector<cv::Size> two = Sizes(2, kSmall);
  return {
      {dir / "texto.avi", false, {}, {}},
      {dir / "vacio.avi", false, {}, {}},
      {dir / "no-existe.avi", false, {}, {}},
      {dir / "imagen png.avi", true, Sizes(1, kSmall), kRed},  // FFmpeg reads PNG too
      // The third of six frames is cut.
      {dir / "cortado.avi", true, two, kRed, 0,
       "El vídeo está cortado: tiene 3 de los 6 fotogramas que declara."},
      {dir / "solo cabecera.avi", false, {}, {}},
      {dir / "carpeta.avi", false, {}, {}},
      {dir / "cabecera y basura.avi", false, {}, {}},
      {dir / "jpeg vacíos.avi", false, {}, {}},
      {dir / "jpeg de tamaño cero.avi", false, {}, {}},
      {dir / "h264 sobre jpeg.avi", false, {}, {}},
      {dir / "bomba.avi", false, {}, {}},
      {dir / "bomba en medio.avi", true, two, kRed, 1},
      {dir / "lista hls.avi", false, {}, {}},
      {dir / "guion ffconcat.avi", false, {}, {}},
      {dir / "guion entrada estándar.avi", false, {}, {}},
      {dir / "manifiesto dash.avi", false, {}, {}},
      {dir / "subtítulos con lista.avi", true, two, kRed},
      {dir / "tubería.avi", false, {}, {}},
      {dir / "1x1.avi", true, Sizes(2, cv::Size(1, 1)), kRed},
      {dir / "1x480.avi", true, Sizes(2, cv::Size(1, 480)), kRed},
      {dir / "gris.avi", true, two, kGrey},
      {dir / "cambia de tamaño.avi", true, resized, kRed},
      {dir / "4k.avi", true, Sizes(1, cv::Size(3840, 2160)), kRed},
      {dir / "200x150.avi", true, Sizes(2, cv::Size(200, 150)), kRed},
      {dir / "90x60.avi", true, Sizes(2, cv::Size(90, 60)), kRed},
      {dir / "1x480 jpeg.avi", true, Sizes(2, cv::Size(1, 480)), kRed},
      {dir / "con espacios.avi", true, two, kRed},
      {dir / "acentos ñ á é.avi", true, two, kRed},
      {dir / "clip%02d.avi", true, two, kRed},
      {dir / "solo/clip%02d.avi", true, two, kRed},
      {dir / "a:b.avi", true, two, kRed},
      {dir / "tcp:127.0.0.1:9.avi", true, two, kRed},
      {dir / "videotestsrc ! appsink", true, two, kRed},
      {"videotestsrc ! appsink", false, {}, {}},
  };
}
