#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/http_libraries_windows.h"
#include "platform/server_certificate_windows.h"
#include "platform/system_message_windows.h"
#include "text/utf16.h"

namespace velto::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* library_name = "winhttp.dll";

// WinHTTP knows a time limit per step only, and 0 there means none: each
// step gets what is left of the whole exchange, at least a millisecond.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds limit) : end_(Clock::now() + limit) {}
  bool passed() const { return Clock::now() >= end_; }
  int left_ms() const {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 1, 0x7fffffff));
  }

 private:
  Clock::time_point end_;
};

std::wstring wide(std::string_view utf8) {
  std::u16string text = text::utf16_from_utf8(utf8);
  return std::wstring(text.begin(), text.end());
}

std::string error_text(DWORD code) {
  std::string text = system_message(code, ::GetModuleHandleW(L"winhttp.dll"));
  std::string described = "WinHTTP error " + std::to_string(code);
  return text.empty() ? described : described + ": " + text;
}

HttpHopFailure no_answer(std::string detail) {
  return HttpHopFailure{HttpHopFailureKind::no_answer, {}, std::move(detail), {}};
}

class Handle {
 public:
  explicit Handle(HINTERNET handle = nullptr) : handle_(handle) {}
  ~Handle() {
    if (handle_ != nullptr) winhttp().close_handle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET get() const { return handle_; }
  // For a handle that was closed elsewhere.
  void forget() { handle_ = nullptr; }

 private:
  HINTERNET handle_;
};

// The run's one session: its open connections serve the run's next requests
// to the same server. No proxy, no cookies, no automatic redirects or
// authentication, and no User-Agent of its own, as on the other systems.
HINTERNET run_session() {
  static HINTERNET const session = [] {
    HINTERNET made = winhttp().open(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0);
    if (made == nullptr) return made;
    DWORD secure = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
#ifdef WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3
    secure |= WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
#endif
    // A system without TLS 1.3 refuses the flag set; TLS 1.2 alone then.
    if (!winhttp().set_option(made, WINHTTP_OPTION_SECURE_PROTOCOLS, &secure, sizeof secure)) {
      secure = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
      winhttp().set_option(made, WINHTTP_OPTION_SECURE_PROTOCOLS, &secure, sizeof secure);
    }
    return made;
  }();
  return session;
}

// The servers this run has had an answer from: a connection to one of them
// may be an open one that the server has closed meanwhile.
std::set<std::string>& answered_servers() {
  static std::set<std::string> servers;
  return servers;
}

std::string server_key(const HttpAddress& address) {
  return std::string(address.secure ? "https" : "http") + "://" + address.host + ":" + std::to_string(address.port);
}

// What one exchange gave.
struct Exchange {
  enum class Outcome { answered, no_answer, refused } outcome = Outcome::no_answer;
  long status = 0;
  std::string location;  // of a redirect response
  std::string body;
  bool body_complete = true;
  bool body_too_large = false;
  std::string detail;  // why there was no answer, or why the body broke off
  std::string unknown_issuer;  // refused: of a certificate that no root vouches for
};

// Checks the server's certificate before the request is sent; a refused one
// closes the request, which stops it there.
struct CertificateCheck {
  const TrustedRoots* roots = nullptr;
  std::wstring host;
  std::string refusal;
  std::string unknown_issuer;
  bool closed = false;
};

void CALLBACK on_status(HINTERNET request, DWORD_PTR context, DWORD status, LPVOID, DWORD) {
  if (status != WINHTTP_CALLBACK_STATUS_SENDING_REQUEST || context == 0) return;
  auto* check = reinterpret_cast<CertificateCheck*>(context);
  PCCERT_CONTEXT certificate = nullptr;
  DWORD size = sizeof certificate;
  if (!winhttp().query_option(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &certificate, &size) ||
      certificate == nullptr) {
    check->refusal = "the server's certificate could not be read";
  } else {
    if (std::optional<CertificateRefusal> refusal = check->roots->refusal(certificate, check->host)) {
      check->refusal = std::move(refusal->why);
      check->unknown_issuer = std::move(refusal->unknown_issuer);
    }
    certificates().free_certificate(certificate);
  }
  if (!check->refusal.empty()) {
    check->closed = true;
    winhttp().close_handle(request);
  }
}

bool set_timeout(HINTERNET request, DWORD option, int milliseconds) {
  DWORD value = static_cast<DWORD>(milliseconds);
  return winhttp().set_option(request, option, &value, sizeof value) != 0;
}

std::wstring header_block(const HttpHopRequest& request) {
  std::string block;
  for (const HttpHeader& header : request.headers) block += header.name + ": " + header.value + "\r\n";
  return wide(block);
}

std::optional<std::string> query_location(HINTERNET request) {
  DWORD size = 0;
  winhttp().query_headers(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                          WINHTTP_NO_HEADER_INDEX);
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!winhttp().query_headers(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                               WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  value.resize(size / sizeof(wchar_t));
  return text::utf8_from_utf16(std::u16string_view(reinterpret_cast<const char16_t*>(value.data()), value.size()));
}

// The body's length as the answer declares it: none for a chunked body,
// whose end its last chunk marks.
std::optional<ULONGLONG> declared_length(HINTERNET request) {
  DWORD size = 0;
  winhttp().query_headers(request, WINHTTP_QUERY_TRANSFER_ENCODING, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                          WINHTTP_NO_HEADER_INDEX);
  if (::GetLastError() == ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  // As text: not every WinHTTP gives a number wider than 32 bits.
  wchar_t text[32] = {};
  size = sizeof text;
  if (!winhttp().query_headers(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                               WINHTTP_NO_HEADER_INDEX) ||
      text[0] == L'\0') {
    return std::nullopt;
  }
  ULONGLONG length = 0;
  for (const wchar_t* digit = text; *digit != L'\0'; ++digit) {
    if (*digit < L'0' || *digit > L'9' || length > (~0ULL - 9) / 10) return std::nullopt;
    length = length * 10 + static_cast<ULONGLONG>(*digit - L'0');
  }
  return length;
}

// Reads the body as it arrives; each wait is no longer than what is left of
// the limit. Only what has arrived is asked for: a read for more would wait
// until it came, however slowly, before the limit is looked at again.
void read_body(HINTERNET request, const HttpHopRequest& http, Exchange& exchange, const Deadline& deadline) {
  const bool is_error = exchange.status >= 400;
  const auto& sink = is_error ? http.error_body_sink : http.body_sink;
  const bool limited = is_error || http.body_limit == BodyLimit::max_held;
  // WinHTTP may end a body whose connection closed early as if it were
  // whole: the declared length tells.
  const std::optional<ULONGLONG> declared = declared_length(request);
  ULONGLONG received = 0;
  std::string buffer(100 * 1024, '\0');
  for (;;) {
    DWORD available = 0;
    DWORD read = 0;
    if (deadline.passed() || !set_timeout(request, WINHTTP_OPTION_RECEIVE_TIMEOUT, deadline.left_ms()) ||
        !winhttp().query_data_available(request, &available) ||
        (available > 0 &&
         !winhttp().read_data(request, buffer.data(), std::min(available, static_cast<DWORD>(buffer.size())), &read))) {
      exchange.body_complete = false;
      exchange.detail = deadline.passed() ? "the time limit was reached" : error_text(::GetLastError());
      return;
    }
    if (available == 0 || read == 0) {
      if (declared && received < *declared) {
        exchange.body_complete = false;
        exchange.detail = "the connection closed " + std::to_string(*declared - received) +
                          " bytes short of the answer's declared length";
      }
      return;
    }
    received += read;
    std::string_view piece(buffer.data(), read);
    const std::size_t held = sink ? (limited ? static_cast<std::size_t>(received - read) : 0) : exchange.body.size();
    if (held + piece.size() > max_held_body_bytes) {
      exchange.body.clear();
      exchange.body_complete = false;
      exchange.body_too_large = true;
      return;
    }
    if (sink) sink(piece);
    else exchange.body.append(piece);
  }
}

// The host as WinHTTP takes it: an IPv6 address without its brackets.
std::wstring server_name(const HttpAddress& address) {
  std::string_view host = address.host;
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return wide(host);
}

// No cookies, no redirects followed, no authentication of WinHTTP's own,
// and every step within the limit.
bool configure(HINTERNET request, const HttpHopRequest& http, const Deadline& deadline) {
  DWORD features = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_AUTHENTICATION;
  DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  int left = deadline.left_ms();
  return winhttp().set_option(request, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features) &&
         winhttp().set_option(request, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never) &&
         winhttp().set_timeouts(request, left, std::min(left, static_cast<int>(http.connect_timeout_seconds * 1000)),
                                left, left) &&
         set_timeout(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, left);
}

// The system's own trust decision is replaced by the check against the
// roots in on_status; names, dates and usage are checked by both.
bool check_certificates(HINTERNET request, CertificateCheck& check) {
  DWORD security = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&check);
  return winhttp().set_option(request, WINHTTP_OPTION_SECURITY_FLAGS, &security, sizeof security) &&
         winhttp().set_status_callback(request, on_status, WINHTTP_CALLBACK_FLAG_SEND_REQUEST, 0) !=
             WINHTTP_INVALID_STATUS_CALLBACK &&
         winhttp().set_option(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
}

bool send_hop(HINTERNET request, const HttpHopRequest& http) {
  std::wstring headers = header_block(http);
  void* body = http.body != nullptr ? const_cast<char*>(http.body->data()) : WINHTTP_NO_REQUEST_DATA;
  DWORD body_size = http.body != nullptr ? static_cast<DWORD>(http.body->size()) : 0;
  return winhttp().send_request(request, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                                static_cast<DWORD>(headers.size()), body, body_size, body_size, 0) != 0;
}

bool receive_answer(HINTERNET request, const Deadline& deadline) {
  return !deadline.passed() && set_timeout(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, deadline.left_ms()) &&
         set_timeout(request, WINHTTP_OPTION_RECEIVE_TIMEOUT, deadline.left_ms()) &&
         winhttp().receive_response(request, nullptr);
}

std::optional<long> status_of(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!winhttp().query_headers(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                               WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) ||
      status == 0) {
    return std::nullopt;
  }
  return static_cast<long>(status);
}

Exchange exchange_once(const HttpHopRequest& http, const Deadline& deadline, const TrustedRoots* roots) {
  Exchange exchange;
  auto fail = [&exchange](std::string detail) {
    exchange.outcome = Exchange::Outcome::no_answer;
    exchange.detail = std::move(detail);
    return std::move(exchange);
  };
  auto last_error = [] { return error_text(::GetLastError()); };

  const HttpAddress& address = http.address;
  const std::wstring host = server_name(address);
  Handle connection(winhttp().connect(run_session(), host.c_str(), static_cast<INTERNET_PORT>(address.port), 0));
  if (connection.get() == nullptr) return fail(last_error());
  const wchar_t* accept[] = {L"*/*", nullptr};
  std::wstring method = wide(http.method);
  std::wstring target = wide(address.target);
  Handle request(winhttp().open_request(connection.get(), method.c_str(), target.c_str(), nullptr,
                                        WINHTTP_NO_REFERER, accept, address.secure ? WINHTTP_FLAG_SECURE : 0));
  if (request.get() == nullptr) return fail(last_error());

  bool configured = configure(request.get(), http, deadline);
  CertificateCheck check;
  if (address.secure) {
    if (roots == nullptr) return fail("no trusted roots");
    check.roots = roots;
    check.host = host;
    configured = configured && check_certificates(request.get(), check);
  }
  if (!configured) return fail(last_error());

  bool sent = send_hop(request.get(), http);
  if (check.closed) {
    request.forget();
    exchange.outcome = Exchange::Outcome::refused;
    exchange.detail = check.refusal;
    exchange.unknown_issuer = check.unknown_issuer;
    return exchange;
  }
  if (!sent || !receive_answer(request.get(), deadline)) return fail(last_error());

  const std::optional<long> status = status_of(request.get());
  if (!status) return fail("the answer has no status");
  exchange.outcome = Exchange::Outcome::answered;
  exchange.status = *status;
  answered_servers().insert(server_key(address));
  if (is_redirect_status(exchange.status)) {
    if (std::optional<std::string> location = query_location(request.get()); location && !location->empty()) {
      exchange.location = *location;
      return exchange;  // the redirect's own body is not wanted
    }
  }
  read_body(request.get(), http, exchange, deadline);
  return exchange;
}

// An open connection that the server closed meanwhile fails the request
// that is sent on it; such a request, which got no answer at all, is sent
// once more, on a new connection.
Exchange exchange(const HttpHopRequest& http, const Deadline& deadline, const TrustedRoots* roots) {
  bool may_be_stale = answered_servers().contains(server_key(http.address));
  Exchange first = exchange_once(http, deadline, roots);
  if (first.outcome != Exchange::Outcome::no_answer || !may_be_stale || deadline.passed()) return first;
  return exchange_once(http, deadline, roots);
}

}  // namespace

HttpHopOutcome send_http_hop(const HttpHopRequest& request) {
  const HttpLibrariesLoad& libraries = http_libraries();
  if (!libraries.libraries) {
    return HttpHopFailure{HttpHopFailureKind::library_unavailable, libraries.library, libraries.error, {}};
  }
  if (run_session() == nullptr) {
    return HttpHopFailure{HttpHopFailureKind::library_unavailable, library_name, error_text(::GetLastError()), {}};
  }
  std::unique_ptr<TrustedRoots> test_roots =
      request.trusted_roots_pem ? TrustedRoots::from_pem(*request.trusted_roots_pem) : nullptr;
  const TrustedRoots* roots = request.trusted_roots_pem ? test_roots.get() : TrustedRoots::built_in();

  Deadline deadline(request.time_limit);
  Exchange result = exchange(request, deadline, roots);
  if (result.outcome != Exchange::Outcome::answered) {
    HttpHopFailure failure = no_answer(std::move(result.detail));
    failure.unknown_issuer = std::move(result.unknown_issuer);
    return failure;
  }
  // An answered exchange's detail, if any, is why its body broke off.
  return HttpHopAnswer{result.status,          std::move(result.location), std::move(result.body),
                       result.body_complete,   result.body_too_large,      std::move(result.detail)};
}

}  // namespace velto::platform
