# CPack reads this before each of its generators. The programs it runs take
# the release's time from the environment: strip writes it into the PE
# header of the velto.exe it packages, CPack's own archive gives it to every
# member.
# The time is the one of the commit when cpack runs, as the Linux packages
# take it: a build folder configured before a later commit still packages it
# with that commit's time.
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
set(CPACK_VELTO_SOURCE_DATE_EPOCH ${SOURCE_DATE_EPOCH})
set(ENV{SOURCE_DATE_EPOCH} ${SOURCE_DATE_EPOCH})
