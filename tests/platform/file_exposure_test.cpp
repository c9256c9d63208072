#include <gtest/gtest.h>

#include "platform/file_exposure.h"

namespace velto::platform {
namespace {

struct ExposureCase {
  const char* name;
  unsigned owner;
  unsigned mode;
  unsigned me;
  Exposure exposure;
};

class ExposureOf : public testing::TestWithParam<ExposureCase> {};

TEST_P(ExposureOf, OwnerThenWriteRights) {
  EXPECT_EQ(exposure_of(GetParam().owner, GetParam().mode, GetParam().me), GetParam().exposure);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExposureOf,
    testing::Values(ExposureCase{"own_private_file", 1000, 0100600, 1000, Exposure::none},
                    ExposureCase{"own_readable_by_all", 1000, 0100644, 1000, Exposure::none},
                    ExposureCase{"own_private_folder", 1000, 040700, 1000, Exposure::none},
                    ExposureCase{"group_writable", 1000, 0100660, 1000, Exposure::writable_by_others},
                    ExposureCase{"others_writable", 1000, 0100602, 1000, Exposure::writable_by_others},
                    ExposureCase{"sticky_shared_folder", 1000, 041777, 1000, Exposure::writable_by_others},
                    ExposureCase{"other_owner_private", 1001, 0100600, 1000, Exposure::other_owner},
                    ExposureCase{"other_owner_and_writable", 1001, 0100666, 1000, Exposure::other_owner},
                    ExposureCase{"roots_folder", 0, 040755, 1000, Exposure::none},
                    ExposureCase{"roots_writable_folder", 0, 040777, 1000, Exposure::writable_by_others},
                    ExposureCase{"root_runs_a_users_file", 1000, 0100600, 0, Exposure::other_owner},
                    ExposureCase{"root_runs_its_own", 0, 0100600, 0, Exposure::none}),
    [](const testing::TestParamInfo<ExposureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::platform
