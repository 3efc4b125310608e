#include "video/stream_address.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace {

constexpr struct {
  const char* scheme;
  StreamProtocol protocol;
} kSchemes[] = {
    {"rtsp://", StreamProtocol::kRtsp},
    {"http://", StreamProtocol::kHttp},
    {"https://", StreamProtocol::kHttps},
};

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

// Where the authority (credentials, host, port) starts and ends: after "://", up to the path,
// the query or the fragment.
std::pair<size_t, size_t> Authority(const std::string& url) {
  const size_t start = url.find("://") + 3;
  const size_t end = std::min(url.find_first_of("/?#", start), url.size());
  return {start, end};
}

// Whether host[:port] names a server: a name or a bracketed IPv6 address, then digits.
bool IsServer(const std::string& host_port) {
  size_t port_at = host_port.rfind(':');
  if (!host_port.empty() && host_port[0] == '[') {
    const size_t closing = host_port.find(']');
    if (closing == std::string::npos || closing == 1) return false;
    if (closing + 1 == host_port.size()) return true;
    if (host_port[closing + 1] != ':') return false;
    port_at = closing + 1;
  } else if (port_at == std::string::npos) {
    return !host_port.empty();
  }
  const std::string port = host_port.substr(port_at + 1);
  if (port_at == 0 || port.empty() || port.size() > 5) return false;
  if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  return std::stol(port) <= 65535;
}

// The query's values masked: "a=1&b" becomes "a=***&***".
std::string MaskedQuery(const std::string& query) {
  if (query.empty()) return query;
  std::string masked;
  size_t at = 0;
  while (at <= query.size()) {
    const size_t end = std::min(query.find('&', at), query.size());
    const size_t equals = query.find('=', at);
    masked += equals < end ? query.substr(at, equals + 1 - at) + "***" : std::string("***");
    if (end < query.size()) masked += '&';
    at = end + 1;
  }
  return masked;
}

}  // namespace

std::optional<StreamProtocol> StreamProtocolOf(const std::string& input) {
  for (const auto& known : kSchemes) {
    if (StartsWithNoCase(input, known.scheme)) return known.protocol;
  }
  return std::nullopt;
}

std::optional<std::string> CheckedStreamAddress(const std::string& url) {
  if (!IsStreamAddress(url)) return std::nullopt;
  if (std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7f;
      })) {
    return std::nullopt;
  }
  const auto [start, end] = Authority(url);
  const std::string authority = url.substr(start, end - start);
  const size_t at = authority.rfind('@');
  if (!IsServer(at == std::string::npos ? authority : authority.substr(at + 1))) {
    return std::nullopt;
  }
  std::string checked = url;
  std::transform(url.begin(), url.begin() + start, checked.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return checked;
}

std::string MaskedAddress(const std::string& url) {
  if (!IsStreamAddress(url)) return url;
  const auto [start, end] = Authority(url);
  const size_t at = url.rfind('@', end == 0 ? 0 : end - 1);
  std::string masked = url.substr(0, start);
  masked += at != std::string::npos && at >= start ? "***" + url.substr(at, end - at)
                                                   : url.substr(start, end - start);
  const size_t query = url.find('?', end);
  const size_t fragment = std::min(url.find('#', end), url.size());
  if (query == std::string::npos || query > fragment) return masked + url.substr(end);
  masked += url.substr(end, query + 1 - end);
  masked += MaskedQuery(url.substr(query + 1, fragment - query - 1));
  return masked + url.substr(fragment);
}
