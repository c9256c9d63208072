#include <gtest/gtest.h>

#include <string>

#include "api/debug_trace.h"

namespace velto {
namespace {

struct UrlCase {
  std::string url;
  std::string shown;
};

class UrlForTrace : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlForTrace, HidesTheCredentialsOfTheAuthorityOnly) {
  EXPECT_EQ(url_for_trace(GetParam().url), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlForTrace,
    ::testing::Values(UrlCase{"https://api.example.com/projects", "https://api.example.com/projects"},
                      UrlCase{"https://me:secret@api.example.com/projects", "https://***@api.example.com/projects"},
                      UrlCase{"http://token@host:8080", "http://***@host:8080"},
                      UrlCase{"http://a:b@c@host/x", "http://***@host/x"},
                      UrlCase{"http://host/projects/a@b", "http://host/projects/a@b"},
                      UrlCase{"http://host?q=a@b", "http://host?q=a@b"},
                      UrlCase{"notaurl@host", "notaurl@host"}));

}  // namespace
}  // namespace velto
