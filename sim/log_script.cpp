/*
 * Generates the text and times of log lines from hashes of ids, times and line numbers, with no
 * random state or stored output. build_script gathers steps for the project's type, then for
 * failure or release, and turns their offsets into times. Runtime lines are computed singly, by
 * number. The same input gives the same line on each call, which lets a caller resume in the
 * middle of a log by position or number.
 */
#include "log_script.h"

#include <array>
#include <cstdio>

namespace velto::sim {

namespace {

// One line of a build script before its time is known. Steps are pushed in rising order of
// at_permille, because advance stops at the first line that is not yet due.
struct Step {
  int at_permille;  // of one stage's duration, counted from the deployment's start
  std::string text;
};

// Fills the lowest digits from the right and pads with zeros: hex(0x2a, 4) gives 002a. Higher bits
// are dropped.
std::string hex(std::uint64_t value, int digits) {
  static constexpr char alphabet[] = "0123456789abcdef";
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = alphabet[value & 0xf];
    value >>= 4;
  }
  return out;
}

// Prints a count of tenths without floating point: 47 becomes 4.7.
std::string tenths(std::uint64_t value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llu.%llu", static_cast<unsigned long long>(value / 10),
                static_cast<unsigned long long>(value % 10));
  return buf;
}

void add_build_steps(std::vector<Step>& steps, const Project& project, std::uint64_t h) {
  if (project.type == "worker") {
    steps.push_back({1200, "Installing dependencies: pip install -r requirements.txt"});
    steps.push_back({1500, "Successfully installed " + std::to_string(12 + h % 30) + " packages"});
    steps.push_back({1600, "Running build: python -m compileall app"});
  } else {
    steps.push_back({1200, "Installing dependencies: npm ci"});
    steps.push_back({1500, "added " + std::to_string(200 + h % 300) + " packages in " +
                               tenths(20 + h % 60) + "s"});
    steps.push_back({1600, "Running build: npm run build"});
  }
}

void add_failure_steps(std::vector<Step>& steps, const Project& project,
                       const std::string& deployment_id, const std::string& error) {
  if (project.type == "worker") {
    steps.push_back({1750, "app/tasks.py:42: SyntaxError: invalid syntax"});
  } else {
    steps.push_back({1750,
                     "src/pages/checkout.tsx(42,7): error TS2322: Type 'string' is not "
                     "assignable to type 'number'."});
  }
  steps.push_back({1950, error});
  // 2000 is two stages, the moment at which finished_at ends a failing deployment. The two must
  // agree, or the closing line and the status would come at different times.
  steps.push_back({2000, "Deployment " + deployment_id + " failed"});
}

void add_release_steps(std::vector<Step>& steps, const Project& project,
                       const std::string& deployment_id, std::uint64_t h) {
  if (project.type == "static") {
    steps.push_back({1900, "Build completed: " + std::to_string(20 + h % 80) + " files, " +
                               tenths(5 + h % 40) + " MB"});
    steps.push_back({2000, "Deploying: uploading build output"});
    steps.push_back({2400, "Publishing files to the edge network"});
  } else if (project.type == "worker") {
    steps.push_back({1900, "Build completed"});
    steps.push_back({2000, "Deploying: uploading build output"});
    steps.push_back({2300, "Starting 1 worker process"});
    steps.push_back({2700, "Worker connected to the job queue"});
  } else {
    steps.push_back({1900, "Build completed: output " + tenths(10 + h % 50) + " MB"});
    steps.push_back({2000, "Deploying: uploading build output"});
    steps.push_back({2300, "Starting 2 instances"});
    steps.push_back({2700, "Health check passed: GET / returned 200"});
  }
  // Three stages, matching finished_at for a deployment without an error.
  steps.push_back({3000, "Deployment " + deployment_id + " is live"});
}

// Spreads every input bit over the whole word; FNV alone leaves the high
// bits of near-equal inputs alike.
std::uint64_t mixed(std::uint64_t x) {
  // Each step here can be undone, so two different inputs never give the same result.
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

std::uint64_t line_hash(const Project& project, Millis live_since_ms, std::int64_t number) {
  // The colons keep the parts apart; without them time 3 with number 12 would read the same as
  // time 31 with number 2.
  return mixed(stable_hash(project.id + ":" + std::to_string(live_since_ms) + ":" +
                     std::to_string(number)));
}

}  // namespace

std::uint64_t stable_hash(std::string_view text) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::vector<LogLine> build_script(const Project& project, const Deployment& deployment) {
  const std::uint64_t h = mixed(stable_hash(deployment.id));
  std::vector<Step> steps;
  steps.push_back({0, "Deployment " + deployment.id + " queued (trigger: " + deployment.trigger + ")"});
  steps.push_back({1000, "Build started"});
  steps.push_back({1050, "Cloning repository: branch main, commit " + hex(h >> 20, 7)});
  add_build_steps(steps, project, h);
  if (deployment.error) {
    add_failure_steps(steps, project, deployment.id, *deployment.error);
  } else {
    add_release_steps(steps, project, deployment.id, h);
  }

  std::vector<LogLine> lines;
  lines.reserve(steps.size());
  for (auto& step : steps) {
    // Multiplying before dividing keeps the offset accurate: 1500 * 1050 / 1000 is 1575 ms,
    // whereas 1050 / 1000 taken first would give 1 and lose the 75 ms.
    lines.push_back({deployment.started_ms + deployment.step_ms * step.at_permille / 1000,
                     std::move(step.text)});
  }
  return lines;
}

Millis runtime_line_time(const Project& project, Millis live_since_ms, std::int64_t number) {
  // Jitter stays under one second so that the lines remain in order.
  auto jitter = static_cast<Millis>(line_hash(project, live_since_ms, number) % 900);
  return live_since_ms + number * 1000 + jitter;
}

std::string runtime_line_text(const Project& project, Millis live_since_ms, std::int64_t number) {
  const std::uint64_t h = line_hash(project, live_since_ms, number);
  // The choices below use different shifts of one hash, so that path, duration and status do not
  // move in step. The duration is 2 to 181 ms.
  const std::string millis = std::to_string(2 + (h >> 12) % 180) + "ms";
  if (project.type == "worker") {
    static constexpr std::array<const char*, 4> queues = {"send-email", "resize-image",
                                                          "sync-inventory", "nightly-report"};
    return "Processed job " + std::to_string(1000 + number) + " (" +
           queues[(h >> 8) % queues.size()] + ") in " + millis;
  }
  if (project.type == "static") {
    return "GET /assets/app." + hex(h >> 24, 8) + ".js 200 (edge cache " +
           ((h >> 4) % 5 == 0 ? "miss" : "hit") + ")";
  }
  static constexpr std::array<const char*, 7> paths = {
      "/", "/products", "/products/42", "/cart", "/api/health", "/checkout", "/about"};
  // The test for 500 comes first: a shifted value of 97 gives 500, 23 gives 404, and 0, which
  // passes both tests, gives 500.
  const char* status = (h >> 40) % 97 == 0 ? "500" : (h >> 40) % 23 == 0 ? "404" : "200";
  const char* method = (h >> 16) % 9 == 0 ? "POST" : "GET";
  return std::string(method) + " " + paths[(h >> 8) % paths.size()] + " " + status + " in " +
         millis;
}

}  // namespace velto::sim
