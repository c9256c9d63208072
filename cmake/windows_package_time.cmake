# CPack reads this before each of its generators. The programs it runs take
# the release's time from the environment: strip writes it into the PE
# header of the velto.exe it packages, CPack's own archive gives it to every
# member.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_VELTO_SOURCE_DATE_EPOCH})
