#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/ca_bundle.h"
#include "platform/curl_library.h"
#include "platform/http.h"
#include "platform/root_lookup.h"
#include "text/lower_case.h"

namespace velto::platform {

namespace {

// What the header callback saw of the last response in the redirect chain:
// enough to tell a body cut off after complete headers from no answer at all.
struct ResponseHead {
  long status = 0;
  bool complete = false;  // the blank line after the headers arrived
  std::string location;
};

bool follows_on(const ResponseHead& head) { return is_redirect_status(head.status) && !head.location.empty(); }

bool is_location_header(std::string_view line) {
  constexpr std::string_view name = "location:";
  if (line.size() < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (text::ascii_lower(line[i]) != name[i]) return false;
  }
  return true;
}

struct Transfer {
  std::string body;
  bool body_too_large = false;
  ResponseHead head;
  const std::function<void(std::string_view)>* sink = nullptr;
  bool sink_is_limited = false;
  const std::function<void(std::string_view)>* error_sink = nullptr;
  std::size_t streamed = 0;  // bytes handed to a sink
};

size_t collect_body(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  const bool is_error = transfer->head.status >= 400;
  const auto* sink = is_error ? transfer->error_sink : transfer->sink;
  const bool limited = is_error || transfer->sink_is_limited;
  const std::size_t held = sink != nullptr ? (limited ? transfer->streamed : 0) : transfer->body.size();
  if (held + bytes > max_held_body_bytes) {
    transfer->body_too_large = true;
    return 0;  // makes libcurl stop with a write error
  }
  if (sink != nullptr) {
    transfer->streamed += bytes;
    (*sink)(std::string_view(data, bytes));
  } else {
    transfer->body.append(data, bytes);
  }
  return bytes;
}

long status_of(std::string_view status_line) {
  // "HTTP/1.1 200 OK" or "HTTP/2 200"
  size_t space = status_line.find(' ');
  if (space == std::string_view::npos) return 0;
  long status = 0;
  for (size_t i = space + 1; i < status_line.size() && i < space + 4; ++i) {
    char c = status_line[i];
    if (c < '0' || c > '9') return 0;
    status = status * 10 + (c - '0');
  }
  return status;
}

size_t watch_headers(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  std::string_view line(data, bytes);
  ResponseHead& head = transfer->head;
  if (line.starts_with("HTTP/")) {
    head = ResponseHead{status_of(line), false, {}};
  } else if (line == "\r\n" || line == "\n") {
    head.complete = true;
    // A redirect's own body is not wanted: the transfer ends here.
    if (follows_on(head)) return 0;
  } else if (is_location_header(line)) {
    line.remove_prefix(9);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    head.location = line;
  }
  return bytes;
}

HttpHopFailure no_answer(std::string cause) { return HttpHopFailure{HttpHopFailureKind::no_answer, {}, std::move(cause), {}}; }

// libcurl's message for a failed transfer: its error buffer names the host
// or port where it has one, its code's text otherwise.
std::string cause_of(const CurlLibrary& curl, CURLcode code, const char* error_buffer) {
  if (error_buffer[0] != '\0') return error_buffer;
  return curl.easy_strerror(code);
}

HttpHopFailure library_unavailable(std::string detail) {
  return HttpHopFailure{HttpHopFailureKind::library_unavailable, curl_library_name, std::move(detail), {}};
}

// The run's connections. Every request has a client of its own, set up
// afresh, but a connection that an earlier request left open to the same
// server, with the same TLS settings, is used again: the second request of
// `status` or a poll of `deploy` costs no new connection or handshake.
CURLSH* run_connections(const CurlLibrary& curl) {
  static CURLSH* const share = [&curl] {
    CURLSH* made = curl.share_init();
    if (made != nullptr && curl.share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) != CURLSHE_OK) {
      return static_cast<CURLSH*>(nullptr);
    }
    return made;
  }();
  return share;
}

// One easy handle and its header list, released on every path.
class EasyRequest {
 public:
  explicit EasyRequest(const CurlLibrary& curl) : curl_(curl), handle_(curl.easy_init()) {}
  ~EasyRequest() {
    if (handle_ != nullptr) curl_.easy_cleanup(handle_);
    if (headers_ != nullptr) curl_.slist_free_all(headers_);
  }
  EasyRequest(const EasyRequest&) = delete;
  EasyRequest& operator=(const EasyRequest&) = delete;

  CURL* handle() const { return handle_; }

  // Options are set one by one; the first one refused is remembered, and the
  // request is then not sent at all rather than sent with weaker settings.
  template <typename Value>
  void set(CURLoption option, Value value) {
    static_assert(std::is_same_v<Value, long> || std::is_same_v<Value, curl_off_t> ||
                      std::is_pointer_v<Value>,
                  "libcurl options take a long, a curl_off_t or a pointer");
    check(option, curl_.easy_setopt(handle_, option, value));
  }

  bool add_header(const std::string& line) {
    curl_slist* longer = curl_.slist_append(headers_, line.c_str());
    if (longer == nullptr) return false;
    headers_ = longer;
    return true;
  }
  curl_slist* headers() const { return headers_; }

  // Keeps the request from being sent, for a reason of the caller's.
  void refuse(std::string why) {
    if (!refused_) refused_ = std::move(why);
  }

  const std::optional<std::string>& refused() const { return refused_; }

 private:
  void check(CURLoption option, CURLcode code) {
    if (code != CURLE_OK && !refused_) {
      refused_ = "option " + std::to_string(static_cast<int>(option)) + " is not supported: " +
                 curl_.easy_strerror(code);
    }
  }

  const CurlLibrary& curl_;
  CURL* handle_ = nullptr;
  curl_slist* headers_ = nullptr;
  std::optional<std::string> refused_;
};

// Only the built-in roots, or the test's: neither the system's bundle file
// nor its folder. The built-in roots are looked up one by one when the TLS
// library allows it; otherwise they go over whole, to the same effect. A
// connection is used again only under the same roots: libcurl compares the
// blob, present for a test's roots only. A libcurl that can do neither gets
// no request at all.
void trust_only(EasyRequest& easy, const CurlLibrary& curl, const std::optional<std::string>& test_roots) {
  easy.set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  easy.set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  switch (roots_by(curl.abilities, test_roots.has_value(), !test_roots && can_look_up_roots(curl))) {
    case RootsBy::test_blob: {
      curl_blob roots{const_cast<char*>(test_roots->data()), test_roots->size(), CURL_BLOB_COPY};
      easy.set(CURLOPT_CAINFO_BLOB, &roots);
      return;
    }
    case RootsBy::lookup:
      easy.set(CURLOPT_SSL_CTX_FUNCTION, static_cast<curl_ssl_ctx_callback>(install_root_lookup));
      return;
    case RootsBy::built_in_blob: {
      curl_blob roots{const_cast<char*>(ca_bundle_data()), ca_bundle_size(), CURL_BLOB_NOCOPY};
      easy.set(CURLOPT_CAINFO_BLOB, &roots);
      return;
    }
    case RootsBy::none:
      easy.refuse("this libcurl cannot be kept to velto's own root certificates");
      return;
  }
}

// Only http and https, and from https only https, in the form the release
// found understands: 7.85 replaced the bit masks with lists and marks the
// masks deprecated.
void allow_only_http(EasyRequest& easy, const CurlAbilities& abilities, bool from_https) {
  if (abilities.protocol_lists) {
    easy.set(CURLOPT_PROTOCOLS_STR, "http,https");
    easy.set(CURLOPT_REDIR_PROTOCOLS_STR, from_https ? "https" : "http,https");
    return;
  }
  constexpr long http = CURLPROTO_HTTP;
  constexpr long https = CURLPROTO_HTTPS;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  easy.set(CURLOPT_PROTOCOLS, http | https);
  easy.set(CURLOPT_REDIR_PROTOCOLS, from_https ? https : http | https);
#pragma GCC diagnostic pop
}

// The URL libcurl is given, written from the parts that were judged: it
// holds no user information and nothing that libcurl could read otherwise.
std::string url_of(const HttpAddress& address) {
  return std::string(address.secure ? "https" : "http") + "://" + address.host + ":" + std::to_string(address.port) +
         address.target;
}

// Where the hop goes and how: never through a proxy, never followed on
// by libcurl, only to a peer that the roots vouch for.
void set_transport(EasyRequest& easy, const CurlLibrary& curl, const HttpHopRequest& request, const std::string& url) {
  // Without the shared cache each request simply opens its own connection.
  if (CURLSH* connections = run_connections(curl)) easy.set(CURLOPT_SHARE, connections);
  easy.set(CURLOPT_URL, url.c_str());
  // A hop that starts on TLS is never redirected to plain text.
  allow_only_http(easy, curl.abilities, request.address.secure);
  easy.set(CURLOPT_NOSIGNAL, 1L);
  easy.set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.time_limit.count()));
  easy.set(CURLOPT_CONNECTTIMEOUT, request.connect_timeout_seconds);
  // Redirects are followed above, one request at a time, so that each one
  // is judged before anything goes to where it leads.
  easy.set(CURLOPT_FOLLOWLOCATION, 0L);
  // An empty proxy, and no host that may use one: proxy variables in the
  // environment are ignored.
  easy.set(CURLOPT_PROXY, "");
  easy.set(CURLOPT_NOPROXY, "*");
  easy.set(CURLOPT_SSL_VERIFYPEER, 1L);
  easy.set(CURLOPT_SSL_VERIFYHOST, 2L);
  trust_only(easy, curl, request.trusted_roots_pem);
}

void set_method(EasyRequest& easy, const HttpHopRequest& request) {
  if (request.body != nullptr) {
    easy.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    easy.set(CURLOPT_POSTFIELDS, request.body->c_str());
    if (request.method != "POST") easy.set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
  } else if (request.method == "GET") {
    easy.set(CURLOPT_HTTPGET, 1L);
  } else {
    easy.set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
}

// False when a header could not be added.
bool set_headers(EasyRequest& easy, const HttpHopRequest& request) {
  bool headers_built = true;
  for (const HttpHeader& header : request.headers) {
    headers_built = headers_built && easy.add_header(header.name + ": " + header.value);
  }
  // A large body would otherwise wait for "100 Continue" first.
  headers_built = headers_built && easy.add_header("Expect:");
  if (headers_built) easy.set(CURLOPT_HTTPHEADER, static_cast<void*>(easy.headers()));
  return headers_built;
}

// What the hop's transfer, ended with `code`, amounts to.
HttpHopOutcome outcome_of(const CurlLibrary& curl, EasyRequest& easy, CURLcode code, Transfer& transfer,
                      const char* error_buffer) {
  // libcurl takes a connection closed in the middle of the headers for their
  // end; an answer whose headers never ended is no answer.
  const ResponseHead& head = transfer.head;
  if (!head.complete) {
    if (code == CURLE_OK) return no_answer("the answer ended before its headers did");
    return no_answer(cause_of(curl, code, error_buffer));
  }
  if (follows_on(head)) return HttpHopAnswer{head.status, head.location, {}, true, false, {}};
  if (code == CURLE_OK) {
    long status = 0;
    curl.easy_getinfo(easy.handle(), CURLINFO_RESPONSE_CODE, &status);
    if (status == 0) return no_answer("the answer has no status");
    return HttpHopAnswer{status, {}, std::move(transfer.body), true, false, {}};
  }
  // A failure after the complete headers of the final response still leaves
  // an answer: its status with a body that was cut off.
  if (head.status >= 200) {
    if (transfer.body_too_large) return HttpHopAnswer{head.status, {}, {}, false, true, {}};
    return HttpHopAnswer{head.status, {}, std::move(transfer.body), false, false, cause_of(curl, code, error_buffer)};
  }
  return no_answer(cause_of(curl, code, error_buffer));
}

}  // namespace

HttpHopOutcome send_http_hop(const HttpHopRequest& request) {
  const CurlLoad& load = curl_library();
  if (!load.library) return library_unavailable(load.error);
  const CurlLibrary& curl = *load.library;

  // Declared first, so that it outlives the handle that writes to it.
  char error_buffer[CURL_ERROR_SIZE] = {};
  EasyRequest easy(curl);
  if (easy.handle() == nullptr) return library_unavailable("no request handle could be created");

  Transfer transfer;
  if (request.body_sink) transfer.sink = &request.body_sink;
  transfer.sink_is_limited = request.body_limit == BodyLimit::max_held;
  if (request.error_body_sink) transfer.error_sink = &request.error_body_sink;

  const std::string url = url_of(request.address);
  set_transport(easy, curl, request, url);
  // Large bodies (a list of 100,000 projects) arrive in fewer, larger pieces.
  easy.set(CURLOPT_BUFFERSIZE, 100L * 1024);
  easy.set(CURLOPT_WRITEFUNCTION, static_cast<curl_write_callback>(collect_body));
  easy.set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
  easy.set(CURLOPT_HEADERFUNCTION, static_cast<curl_write_callback>(watch_headers));
  easy.set(CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
  easy.set(CURLOPT_ERRORBUFFER, static_cast<char*>(error_buffer));
  set_method(easy, request);
  if (!set_headers(easy, request)) return no_answer("the request headers could not be built");
  if (easy.refused()) return library_unavailable(*easy.refused());

  take_unknown_issuer();  // what an earlier request noted is not this one's
  CURLcode code = curl.easy_perform(easy.handle());
  HttpHopOutcome outcome = outcome_of(curl, easy, code, transfer, error_buffer);
  if (auto* failure = std::get_if<HttpHopFailure>(&outcome)) failure->unknown_issuer = take_unknown_issuer();
  return outcome;
}

}  // namespace velto::platform
