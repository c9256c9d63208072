/*
 * Reads a saved JSON document back into projects and replaces the file on disk with new text.
 * Loading tells an absent file apart from one that exists but can't be used, and the converters
 * report bad data by throwing, which load_projects turns into a LoadError. The member names read
 * here have to match the text that state_text produces.
 */
#include "persistence.h"

#include "state_writer.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace velto::sim {

namespace {

using nlohmann::json;

template <class T>
std::optional<T> optional_from(const json& object, const char* member) {
  // A missing member and a null one both give nullopt; a value of the wrong type throws.
  auto it = object.find(member);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return it->get<T>();
}

Deployment deployment_from_json(const json& j) {
  Deployment d;
  d.id = j.at("id").get<std::string>();
  d.trigger = j.at("trigger").get<std::string>();
  d.started_ms = j.at("started_ms").get<Millis>();
  d.step_ms = j.at("step_ms").get<Millis>();
  d.error = optional_from<std::string>(j, "error");
  d.script_emitted = j.at("script_emitted").get<std::size_t>();
  d.settled = j.at("settled").get<bool>();
  return d;
}

Project project_from_json(const json& j) {
  Project p;
  p.id = j.at("id").get<std::string>();
  p.slug = j.at("slug").get<std::string>();
  p.name = j.at("name").get<std::string>();
  p.type = j.at("type").get<std::string>();
  p.created_ms = j.at("created_ms").get<Millis>();
  p.build_failure = optional_from<std::string>(j, "build_failure");
  for (const auto& var : j.at("env")) {
    p.env.push_back({var.at("key").get<std::string>(), var.at("value").get<std::string>()});
  }
  // The member itself must be present; null stands for a project with no deployment.
  if (const auto& d = j.at("deployment"); !d.is_null()) p.deployment = deployment_from_json(d);
  p.live_since_ms = optional_from<Millis>(j, "live_since_ms");
  p.runtime_cursor = j.at("runtime_cursor").get<std::int64_t>();
  for (const auto& line : j.at("logs")) {
    p.logs.push_back({line.at(0).get<Millis>(), line.at(1).get<std::string>()});
  }
  drop_oldest_lines(p.logs);
  return p;
}

}  // namespace

LoadResult load_projects(const std::string& path) {
  std::error_code ec;
  // Only a definite "does not exist" counts as no file. If the check itself fails, control goes on
  // to the open below, so the caller gets an error instead of an empty start.
  if (!std::filesystem::exists(path, ec) && !ec) return NoStateFile{};
  if (std::filesystem::is_directory(path, ec)) {
    return LoadError{"the state file '" + path + "' is a directory"};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return LoadError{"cannot read state file '" + path + "': " + std::strerror(errno)};
  std::stringstream text;
  text << in.rdbuf();
  try {
    const json doc = json::parse(text.str());
    if (doc.value("format", "") != state_format_name) {
      return LoadError{"'" + path + "' is not a velto-sim state file"};
    }
    if (doc.value("version", 0) != state_format_version) {
      return LoadError{"state file '" + path + "' has an unsupported version"};
    }
    std::vector<Project> projects;
    // One bad project throws out of the loop and fails the whole load, so a partial list is never
    // returned.
    for (const auto& p : doc.at("projects")) projects.push_back(project_from_json(p));
    return projects;
  } catch (const json::exception& e) {
    return LoadError{"state file '" + path + "' is damaged: " + e.what()};
  }
}

std::optional<std::string> save_projects(const std::string& path,
                                         const std::vector<Project>& projects) {
  const std::string text = state_text(projects);

  // Staying in the same directory keeps the rename within one file system, and the process id
  // keeps two processes from writing the same temporary file.
  const std::string temp = path + ".tmp." + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write '" + temp + "': " + std::strerror(errno);
    out << text;
    // Buffered text may only fail to be written here, for example on a full disk; the check must
    // come before the rename, or a short file could replace the good one.
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      return "cannot write '" + temp + "'";
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    return "cannot replace '" + path + "': " + ec.message();
  }
  return std::nullopt;
}

}  // namespace velto::sim
