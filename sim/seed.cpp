/*
 * Builds the projects a simulator can start with: a fixed demo set and a numbered series of any
 * length. Times are counted back from the `now` passed in, so the ages are the same whenever the
 * set is made. Both functions fill in the same two helpers' results and return new lists, without
 * touching shared state.
 */
#include "seed.h"

#include <array>
#include <cstdio>
#include <string>

namespace velto::sim {

namespace {

constexpr Millis minute = 60 * 1000;
constexpr Millis hour = 60 * minute;
constexpr Millis day = 24 * hour;

Project project(std::string id, std::string slug, std::string name, std::string type,
                Millis created_ms) {
  Project p;
  p.id = std::move(id);
  p.slug = std::move(slug);
  p.name = std::move(name);
  p.type = std::move(type);
  p.created_ms = created_ms;
  return p;
}

// Leaves the error to the caller, and script_emitted and settled at their defaults.
Deployment past_deployment(std::string id, Millis started_ms, Millis step_ms) {
  Deployment d;
  d.id = std::move(id);
  d.trigger = "git push";
  d.started_ms = started_ms;
  d.step_ms = step_ms;
  return d;
}

}  // namespace

std::vector<Project> demo_projects(Millis now, Millis step_ms) {
  std::vector<Project> out;

  auto shop = project("prj_k3m9x2a1", "shop", "Shop", "web", now - 90 * day);
  shop.env = {{"NODE_ENV", "production"},
              {"API_URL", "https://api.example.com/v1"},
              {"FEATURE_FLAGS", "checkout=on,search=beta"},
              {"MAINTENANCE_MESSAGE", ""}};
  shop.deployment = past_deployment("dep_shop7f3a9c1d", now - 25 * minute, step_ms);
  out.push_back(std::move(shop));

  auto cafe = project("prj_c4f3u7n0", "cafe-uno", "Café Ünö", "web", now - 40 * day);
  cafe.env = {{"GREETING", "Grüß Gott — willkommen im Café"}, {"TZ", "Europe/Vienna"}};
  cafe.deployment = past_deployment("dep_cafe2b8e4d0a", now - 3 * hour, step_ms);
  out.push_back(std::move(cafe));

  auto blog = project("prj_a7h3n4b2", "athena-blog", "Αθηνά Blog", "static", now - 200 * day);
  blog.deployment = past_deployment("dep_blog91c0e7f2", now - 2 * day, step_ms);
  out.push_back(std::move(blog));

  // Has no deployment and no variables, like the docs project at the end.
  out.push_back(project("prj_t0ky0d45", "tokyo-dashboard", "東京ダッシュボード", "web",
                        now - 2 * day));

  // Every build fails, so it has never gone live.
  auto broken = project("prj_b4d8u1l9", "broken-build", "Broken Build", "web", now - 30 * day);
  broken.build_failure = "build failed: npm run build exited with code 1";
  broken.env = {{"NODE_ENV", "production"}};
  broken.deployment = past_deployment("dep_brk5e6f7a8b", now - 10 * minute, step_ms);
  // The helper leaves the error unset, so the project's reason is copied into its past deployment.
  // The deployment must already be assigned here, as it is accessed without a check.
  broken.deployment->error = broken.build_failure;
  out.push_back(std::move(broken));

  auto mail = project("prj_m41lw0rk", "mail-worker", "Mail Queue Worker", "worker", now - 60 * day);
  mail.env = {{"QUEUE_URL", "redis://localhost:6379/0"}, {"CONCURRENCY", "4"}};
  mail.deployment = past_deployment("dep_mail0c1d2e3f", now - 40 * minute, step_ms);
  out.push_back(std::move(mail));

  auto report = project("prj_r3p0rt77", "quarterly-report",
                        "Quarterly Analytics Report Generator Service", "worker", now - 120 * day);
  report.deployment = past_deployment("dep_rpt4a5b6c7d", now - 1 * day, step_ms);
  out.push_back(std::move(report));

  out.push_back(project("prj_d0cs5t1c", "docs", "Docs", "static", now - 5 * day));
  return out;
}

// Apart from the times, a project depends only on its number, so a larger count extends the same
// series. A count of 0 gives an empty list.
std::vector<Project> generated_projects(std::size_t count, Millis now, Millis step_ms) {
  static constexpr std::array<const char*, 4> names = {"Load test", "Prüfstand", "Δοκιμή",
                                                       "テスト"};
  static constexpr std::array<const char*, 3> types = {"web", "worker", "static"};
  std::vector<Project> out;
  out.reserve(count);
  for (std::size_t i = 1; i <= count; ++i) {
    // Room for the 20 digits of the largest 64-bit number and the final null. Numbers are padded
    // to six digits; from 1000000 on they grow longer but stay unique.
    char number[24];
    std::snprintf(number, sizeof number, "%06zu", i);
    // Number 1 becomes "prj_gen000001", named "Prüfstand 000001", of type "worker". With four
    // names and three types, the pairs repeat after 12 projects.
    auto p = project(std::string("prj_gen") + number, std::string("load-test-") + number,
                     std::string(names[i % names.size()]) + " " + number, types[i % types.size()],
                     now - static_cast<Millis>(i % 365) * day);
    // Every fourth project has no deployment; these are also the ones named "Load test", as both
    // follow from i % 4 being 0.
    if (i % 4 != 0) {
      // Adding 1 keeps the start at least a minute in the past: number 1439 started 1440 minutes
      // ago, number 1440 one minute ago.
      auto d = past_deployment(std::string("dep_gen") + number,
                               now - static_cast<Millis>(i % 1440 + 1) * minute, step_ms);
      // Picks 1, 21, 41 and so on. These numbers are never multiples of four, so the choice holds
      // for one project in twenty despite the test around it.
      if (i % 20 == 1) {
        p.build_failure = "build failed: npm run build exited with code 1";
        d.error = p.build_failure;
      }
      p.deployment = std::move(d);
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace velto::sim
