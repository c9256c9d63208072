/*
 * Checks by table how an entry's owner and mode decide whether other users could change it.
 * exposure_of judges one entry by itself; way_exposure_of judges a folder passed on the way and
 * also takes the owner of the next entry. In both, an owner who is neither the user nor root is
 * reported first, whatever the mode says. The ids and modes are plain numbers, so no file is made
 * and no root rights are needed.
 */
#include <gtest/gtest.h>

#include "platform/file_exposure.h"

namespace velto::platform {
namespace {

struct ExposureCase {
  const char* name;
  unsigned owner;
  // A whole st_mode in octal, file type included: 0100600 is a regular file with 0600, 041777 a
  // folder with the sticky bit and 0777.
  unsigned mode;
  unsigned me;
  Exposure exposure;
};

void PrintTo(const ExposureCase& c, std::ostream* os) { *os << c.name; }

class ExposureOf : public testing::TestWithParam<ExposureCase> {};

TEST_P(ExposureOf, OwnerThenWriteRights) {
  EXPECT_EQ(exposure_of(GetParam().owner, GetParam().mode, GetParam().me), GetParam().exposure);
}

// Either write bit is enough, 020 for the group in 0100660 or 002 for others in 0100602, and here
// the sticky bit excuses neither. Root as owner is accepted by user 1000, but root does not accept
// owner 1000.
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

struct WayRightsCase {
  const char* name;
  unsigned owner;
  unsigned mode;
  unsigned entry_owner;  // of the next entry on the way; the user is 1000
  Exposure exposure;
};

void PrintTo(const WayRightsCase& c, std::ostream* os) { *os << c.name; }

class WayExposureOf : public testing::TestWithParam<WayRightsCase> {};

// Only a sticky folder forgives others' write right, and only for an entry
// of the user's own, which nobody else may rename or remove there.
TEST_P(WayExposureOf, StickyFolderHoldsTheUsersOwnEntry) {
  // The fixed 1000 is the user; all four arguments are unsigned, so the compiler would not notice
  // two of them swapped.
  EXPECT_EQ(way_exposure_of(GetParam().owner, GetParam().mode, 1000, GetParam().entry_owner), GetParam().exposure);
}

// The first three rows differ only in the next entry's owner: 1000 passes, while 0 and 1001 do
// not, so even root's entry is not excused. 041770 extends the sticky rule to the group's write
// bit. In the last row nobody else may write, so the entry's owner 1001 does not matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, WayExposureOf,
    testing::Values(WayRightsCase{"roots_tmp_own_entry", 0, 041777, 1000, Exposure::none},
                    WayRightsCase{"roots_tmp_roots_entry", 0, 041777, 0, Exposure::writable_by_others},
                    WayRightsCase{"roots_tmp_anothers_entry", 0, 041777, 1001, Exposure::writable_by_others},
                    WayRightsCase{"own_sticky_group_writable", 1000, 041770, 1000, Exposure::none},
                    WayRightsCase{"writable_by_all_not_sticky", 1000, 040777, 1000, Exposure::writable_by_others},
                    WayRightsCase{"anothers_sticky_folder", 1001, 041777, 1000, Exposure::other_owner},
                    WayRightsCase{"private_folder", 1000, 040755, 1001, Exposure::none}),
    [](const testing::TestParamInfo<WayRightsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::platform
