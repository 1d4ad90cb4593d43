# Read by cpack before it makes a package: a Debian package is made only with
# the tool that computes its dependencies at hand.
cmake_policy(SET CMP0109 NEW)  # a tool found must be executable
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(DORVIK_SHLIBDEPS dpkg-shlibdeps)
  if(NOT DORVIK_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is missing: the package's dependencies cannot be "
                        "computed. Install the Debian package dpkg-dev, then run cpack again.")
  endif()
endif()
