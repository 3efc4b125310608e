#include "video/stream_address.h"

#include <gtest/gtest.h>

namespace {

TEST(StreamProtocolOf, TakesOnlyRtspHttpAndHttpsInAnyCaseAndEverythingElseAsAPath) {
  const struct {
    const char* input;
    std::optional<StreamProtocol> protocol;
  } cases[] = {
      {"rtsp://cam/x", StreamProtocol::kRtsp},
      {"RTSP://cam/x", StreamProtocol::kRtsp},
      {"http://cam/v.mjpg", StreamProtocol::kHttp},
      {"HtTpS://cam/v", StreamProtocol::kHttps},
      {"file:///etc/passwd", std::nullopt},
      {"concat:a.avi|b.avi", std::nullopt},
      {"pipe:0", std::nullopt},
      {"data:video/avi;base64,AAAA", std::nullopt},
      {"subfile:,,start,0,end,0,,:a.avi", std::nullopt},
      {"udp://127.0.0.1:9", std::nullopt},
      {"rtsps://cam/x", std::nullopt},
      {"./rtsp://cam/x", std::nullopt},
      {" http://cam/x", std::nullopt},
      {"http:/cam", std::nullopt},
      {"clip%03d.jpg", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(StreamProtocolOf(c.input), c.protocol) << c.input;
}

TEST(CheckedStreamAddress, NeedsAServerAndAPortInRangeAndRefusesControlCharacters) {
  const struct {
    const char* url;
    const char* checked;  // null when refused
  } cases[] = {
      {"RTSP://Cam:554/x?a=1", "rtsp://Cam:554/x?a=1"},
      {"http://user:p@ss@127.0.0.1:8080/v", "http://user:p@ss@127.0.0.1:8080/v"},
      {"http://[::1]:80/v", "http://[::1]:80/v"},
      {"http://[::1]/v", "http://[::1]/v"},
      {"https://cam", "https://cam"},
      {"rtsp://", nullptr},
      {"http:///x", nullptr},
      {"http://user@/x", nullptr},
      {"http://cam:/x", nullptr},
      {"http://cam:65536/x", nullptr},
      {"http://cam:8a/x", nullptr},
      {"http://[::1/x", nullptr},
      {"http://cam/x y", nullptr},
      {"http://cam/x\r\nCookie: 1", nullptr},
      {"http://cam/x\x7f", nullptr},
      {"file:///x", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> checked = CheckedStreamAddress(c.url);
    if (c.checked) {
      EXPECT_EQ(checked, std::string(c.checked)) << c.url;
    } else {
      EXPECT_FALSE(checked) << c.url;
    }
  }
}

TEST(MaskedAddress, HidesCredentialsAndQueryValuesAndKeepsTheRest) {
  const struct {
    const char* url;
    const char* masked;
  } cases[] = {
      {"rtsp://admin:clave@cam:554/live", "rtsp://***@cam:554/live"},
      {"rtsp://admin@cam/live", "rtsp://***@cam/live"},
      {"rtsp://a:b@c@cam/live", "rtsp://***@cam/live"},
      {"http://cam/v.cgi?user=admin&pwd=clave&canal=1",
       "http://cam/v.cgi?user=***&pwd=***&canal=***"},
      {"http://cam/v.cgi?token#frag", "http://cam/v.cgi?***#frag"},
      {"http://cam/v.cgi?", "http://cam/v.cgi?"},
      {"https://cam/a@b", "https://cam/a@b"},
      {"http://cam", "http://cam"},
      {"fotos/a.jpg", "fotos/a.jpg"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskedAddress(c.url), c.masked) << c.url;
}

}  // namespace
