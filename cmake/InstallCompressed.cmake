# Runs at install time: installs a document gzip-compressed as Debian keeps
# them, at the highest level and without a name or time in the header (-n), so
# that the package holds the same bytes every time it is made.
# In: TAMSEL_COMPRESS_SOURCE, TAMSEL_COMPRESS_WORK (a folder for the
# compressed file), TAMSEL_COMPRESS_NAME (its name), TAMSEL_COMPRESS_DESTINATION
# (relative to the prefix).
file(MAKE_DIRECTORY "${TAMSEL_COMPRESS_WORK}")
set(compressed "${TAMSEL_COMPRESS_WORK}/${TAMSEL_COMPRESS_NAME}")
execute_process(COMMAND gzip -9 -n -c "${TAMSEL_COMPRESS_SOURCE}"
                OUTPUT_FILE "${compressed}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip of ${TAMSEL_COMPRESS_SOURCE} failed: ${result}")
endif()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${TAMSEL_COMPRESS_DESTINATION}"
     TYPE FILE PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     FILES "${compressed}")
